// The copy of a score that playback reads while the document stays free for editing.
#include "document/playback/PlaybackScore.h"

#include "document/CVarnelDoc.h"
#include "document/LayoutRowSearch.h"

#include <algorithm>

// Fills playback's own copy of the score and answers the tick's searches in it. CopyFrom resizes
// each container and overwrites what it held, so a second start leaves no element of the earlier
// score behind. Element i of a voice is element i in the document, which is why the tick can
// report its own index as a document index. The searches read only this copy, and the two for bar
// lines are binary, so they need the bar lines in time order.
void PlaybackScore::CopyFrom(const CVarnelDoc& doc) {
    for (int v = 0; v < kVoices; ++v) {
        std::vector<PlaybackElement>& voice = voices[static_cast<std::size_t>(v)];
        const int count = doc.GetNotePauseCount(v);
        voice.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            voice[static_cast<std::size_t>(i)] = {element.pitch,      element.alteration, element.line,
                                                  element.length,     element.tie != 0,   element.volta,
                                                  element.systemLine, element.x};
        }
        settings[static_cast<std::size_t>(v)] = doc.GetVoiceSettings(v);
        volumes[static_cast<std::size_t>(v)] = doc.GetVolume(v);
    }
    barLines.resize(static_cast<std::size_t>(doc.GetTaktstrichCount()));
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        const CTaktstrich& barLine = doc.GetTaktstrich(i);
        barLines[static_cast<std::size_t>(i)] = {barLine.time, barLine.type};
    }
    symbols.resize(static_cast<std::size_t>(doc.GetFunktionCount()));
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        symbols[static_cast<std::size_t>(n)].Assign(doc.GetFunktion(n));
    }
    tempo = doc.GetTempo();
    keyAccidentals = doc.GetKeyAccidentals();
}

int PlaybackScore::FindBarLineAt(unsigned t) const {
    const auto found =
        std::lower_bound(barLines.begin(), barLines.end(), t,
                         [](const PlaybackBarLine& barLine, unsigned time) { return barLine.time < time; });
    // lower_bound gives the first bar line not earlier than t, so the times must still be
    // compared. With bar lines at 48 and 96, t = 48 gives 0, while t = 50 lands on 96 and gives
    // -1.
    return found != barLines.end() && found->time == t ? static_cast<int>(found - barLines.begin()) : -1;
}

int PlaybackScore::FindBarLineAfter(unsigned t) const {
    const auto later =
        std::upper_bound(barLines.begin(), barLines.end(), t,
                         [](unsigned time, const PlaybackBarLine& barLine) { return time < barLine.time; });
    // A bar line at t itself is passed over: with bar lines at 48 and 96, t = 48 gives 1 and t =
    // 96 gives -1.
    return later != barLines.end() ? static_cast<int>(later - barLines.begin()) : -1;
}

int PlaybackScore::FindSymbolAt(int line, int x) const {
    return FindInLayoutRow(
        static_cast<int>(symbols.size()),
        [this](int i) -> const CGeoObject& { return symbols[static_cast<std::size_t>(i)]; }, line, x, 1);
}
