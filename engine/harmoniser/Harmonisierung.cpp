// The harmoniser's entry points and the melody pattern a cadence is matched against.
#include "engine/harmoniser/Harmonisierung.h"

#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/harmoniser/HarmonisierungLauf.h"
#include "model/app/CVarnelApp.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <cstdint>

namespace {

/// What the melody voice of a document holds around a pattern window.
struct MelodyScan {
    int fermatas = 0;        ///< elements with a fermata whose onset lies in the window
    int64_t lastStruck = -1; ///< onset of the last struck note before the phrase end; -1 none
};

// The melody grid's note at a time; a held rest outside the section.
Note MelodyNoteAt(const Satzkontext& context, int voice, int64_t time) {
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(voice)];
    const int64_t g = time - context.start;
    if (g < 0 || g >= grid.GetSize()) {
        Note rest;
        rest.held = 1;
        return rest;
    }
    return grid[static_cast<int>(g)];
}

// The offset from `time` of the phrase end's last struck note, walking back one unit at a time from
// one unit before the phrase end and stopping below 1.
int64_t StruckOffsetInGrid(const Satzkontext& context, int voice, int64_t time, int64_t phraseEnd) {
    int64_t offset = phraseEnd - time - 1;
    while (offset >= 1) {
        const Note note = MelodyNoteAt(context, voice, time + offset);
        if (note.held == 0 && !note.IsRest()) {
            break;
        }
        --offset;
    }
    return offset;
}

} // namespace

Harmonisierung::Harmonisierung(Satzkontext* context, const KompPar& options, Netz* nets,
                               ChordprobModel& model, Kadenzliste& cadences, int from, int to)
    : Harmonisierung(context, options, nets, model, cadences, from, to, RunSeed()) {}

Harmonisierung::Harmonisierung(Satzkontext* context, const KompPar& options, Netz* nets,
                               ChordprobModel& model, Kadenzliste& cadences, int from, int to,
                               std::uint32_t seed)
    : kontext_(context) {
    if (kontext_ == nullptr) {
        return;
    }
    HarmonisierungLauf run(*this, *kontext_, options, nets, model, cadences, seed);
    run.Run(from, to);
}

std::uint32_t Harmonisierung::RunSeed() {
    return GetRunSeed();
}

Harmonisierung::MelodyOnsets Harmonisierung::ScanMelody(const CVarnelDoc& doc, int voice) {
    // A struck note begins a sound: no rest and not tied from the element before it (a tied continuation
    // reads as held in the note grid).
    MelodyOnsets onsets;
    int64_t time = 0;
    int previousTie = 0;
    for (int i = 0; i < doc.GetNotePauseCount(voice); ++i) {
        const CNotePause& element = doc.GetNotePause(voice, i);
        if (element.IsPlaceholder()) {
            continue;
        }
        if (element.fermata != 0) {
            onsets.fermatas.push_back(time);
        }
        if (!element.IsRest() && previousTie == 0) {
            onsets.struck.push_back(time);
        }
        previousTie = element.tie;
        time += std::max(element.length, 0);
    }
    return onsets;
}

namespace {

/// The fermatas in [windowStart, windowEnd) and the last struck note before the phrase end, from the
/// melody's onsets (ascending; zero-length elements may repeat one).
MelodyScan ScanWindow(const Harmonisierung::MelodyOnsets& onsets, int64_t windowStart, int64_t windowEnd,
                      int64_t phraseEnd) {
    MelodyScan scan;
    if (windowEnd > windowStart) {
        scan.fermatas =
            static_cast<int>(std::lower_bound(onsets.fermatas.begin(), onsets.fermatas.end(), windowEnd) -
                             std::lower_bound(onsets.fermatas.begin(), onsets.fermatas.end(), windowStart));
    }
    const auto after = std::lower_bound(onsets.struck.begin(), onsets.struck.end(), phraseEnd);
    if (after != onsets.struck.begin()) {
        scan.lastStruck = *(after - 1);
    }
    return scan;
}

} // namespace

const Harmonisierung::MelodyOnsets& Harmonisierung::Melody(int voice) const {
    // The document does not change while the harmoniser runs: its melody is read once, not at every
    // time point.
    if (!melody_ || melodyVoice_ != voice) {
        melody_ = ScanMelody(*kontext_->dokument, voice);
        melodyVoice_ = voice;
    }
    return *melody_;
}

void Harmonisierung::BuildTonmuster(int time, int count, int step, Tonmuster& pattern, int& lastPhrase,
                                    std::size_t limit) const {
    pattern = Tonmuster{};
    pattern.fermata = 0;
    lastPhrase = 1;
    const int voice = Satzkontext::GetMelodyVoice();
    if (kontext_ == nullptr || voice < 0 || voice >= Satzkontext::kVoiceCount) {
        return;
    }
    const Satzkontext& k = *kontext_;
    step = std::max(step, 1);
    count = std::max(count, 0);
    const int64_t end =
        std::min<int64_t>(static_cast<int64_t>(time) + int64_t{count} * step, k.melodielaenge);
    // Pitch classes relative to the tonic, as the cadences' patterns hold them.
    Tonleiter tonicC;
    tonicC.minor = k.tonleiter.minor;
    for (int64_t offset = 0; offset < end - time && pattern.tones.size() < limit; offset += step) {
        const Note note = MelodyNoteAt(k, voice, time + offset);
        pattern.tones.push_back(note.IsRest() ? -1 : ((note.GetSemitone(tonicC) % 12) + 12) % 12);
        pattern.marks.push_back(0);
    }
    if (end <= time) {
        return;
    }
    const int64_t samples = (end - time + step - 1) / step;

    int64_t phraseEnd = k.stuecklaenge;
    MelodyScan scan;
    if (k.dokument != nullptr) {
        scan = ScanWindow(Melody(voice), time, end, phraseEnd);
    }
    if (scan.fermatas > 0 && !k.phrasen.IsEmpty()) {
        const int p = k.phrasen.FindPhrase(time);
        if (p >= 0) {
            phraseEnd = k.phrasen.GetAt(p + 1);
            lastPhrase = p + 1 == k.fermaten ? 1 : 0;
            scan = ScanWindow(Melody(voice), time, end, phraseEnd);
        }
    }
    int64_t offset = phraseEnd - time - 1;
    if (offset >= 1) {
        if (k.dokument != nullptr) {
            offset = scan.lastStruck - time >= 1 ? scan.lastStruck - time : 0;
        } else {
            offset = StruckOffsetInGrid(k, voice, time, phraseEnd);
        }
    }
    const int64_t position = offset / step;
    const bool outside = position < 0 || position > samples;
    pattern.fermata = outside ? -1 : static_cast<int>(position);
}
