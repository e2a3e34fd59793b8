// Spelling of the notes that the score helpers of canon, fugue and accompaniment write.
#include "engine/formhelpers/FormSpelling.h"

#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

// Largest alteration a step may carry in either direction, a double sharp or double flat.
constexpr int kMaxAlteration = 2;

} // namespace

// The C++ remainder takes the sign of a: -1 % 7 is -1, which is lifted to 6 here.
int PositiveMod(int a, int b) {
    const int r = a % b;
    return r < 0 ? r + b : r;
}

int StaffLineOf(const Note& note, const Tonleiter& key, int voice) {
    Note written = note;
    int8_t keyAlterations[7];
    key.GetStepAlterations(keyAlterations);
    // The note's alteration is relative to the key, so the key's own sign on that step is added: 2
    // on a step the key already raises by 1 makes 3, too much to write. Adding 6 instead of
    // subtracting 1 maps degrees 1 to 7 onto 0 to 6 and keeps degree 0 from giving a negative
    // index.
    const int absolute =
        written.alteration + keyAlterations[static_cast<std::size_t>((written.degree + 6) % 7)];
    if (std::abs(absolute) > kMaxAlteration) {
        // Respells from the semitone above the tonic, so the sounding pitch stays and only degree
        // and alteration change.
        written.SetFromSemitone(note.GetSemitone(key) - key.tonic, key.minor, note.held);
    }
    // The line does not depend on the signs in force: any memory will do.
    int8_t bar[7];
    std::copy(std::begin(keyAlterations), std::end(keyAlterations), std::begin(bar));
    int printed = 0;
    int line = 0;
    written.GetStaffPosition(key, keyAlterations, bar, voice, printed, line);
    return line;
}

HeldPitches HoldPitches(const CVarnelDoc& doc, int v, int first, int last, SignRule rule) {
    HeldPitches held;
    if (v < 0 || v >= CVarnelDoc::kVoiceCount) {
        return held;
    }
    // A negative `first` is raised to 0, and entry 0 then belongs to element 0. Pass the raised
    // value, not the negative one, when the result goes to SoundsAsHeld or WriteHeldPitchSigns.
    for (int i = std::max(first, 0); i < std::min(last, doc.GetNotePauseCount(v)); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        // Rests and placeholders still take up an entry, otherwise the later pitches would slide
        // onto the wrong elements.
        held.push_back(e.IsRest() || e.IsPlaceholder()
                           ? std::nullopt
                           : std::optional<MeantPitch>(MeantPitch{e.pitch, rule}));
    }
    return held;
}

HeldPitches HoldPitchesBetween(const CVarnelDoc& doc, int v, int from, int to, SignRule rule) {
    HeldPitches held;
    if (v < 0 || v >= CVarnelDoc::kVoiceCount) {
        return held;
    }
    const int count = doc.GetNotePauseCount(v);
    // Sized for the whole voice, so the index equals the element index and the result belongs with
    // `first` = 0.
    held.resize(static_cast<std::size_t>(count));
    int t = 0;
    for (int i = 0; i < count && t < to; ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        const int length = std::max(e.length, 0);
        // Tests for overlap, not onset. With from 96, a note at 48 of length 96 ends at 144 and is
        // held; one of length 48 ends at 96 and is not.
        if (t + length > from && length > 0 && !e.IsRest()) {
            held[static_cast<std::size_t>(i)] = MeantPitch{e.pitch, rule};
        }
        t += length;
    }
    return held;
}

bool SoundsAsHeld(const CVarnelDoc& doc, int v, int first, const HeldPitches& held) {
    for (std::size_t k = 0; k < held.size(); ++k) {
        const int i = first + static_cast<int>(k);
        // Entries without a positive pitch make no demand. An element past the end of the voice
        // counts as a mismatch, and that test comes first so that GetNotePause is not asked for
        // it.
        if (held[k] && held[k]->pitch > 0 &&
            (i >= doc.GetNotePauseCount(v) || doc.GetNotePause(v, i).pitch != held[k]->pitch)) {
            return false;
        }
    }
    return true;
}

void WriteHeldPitchSigns(CVarnelDoc& doc, int v, int first, const HeldPitches& held) {
    doc.WriteSigns([v, first, &held](const SignedNote& note) -> std::optional<MeantPitch> {
        // With `first` 5 and three entries, elements 5 to 7 map to 0 to 2 and element 4 gives -1.
        // An empty answer leaves a note as written.
        const int k = note.index - first;
        if (note.voice != v || k < 0 || k >= static_cast<int>(held.size())) {
            return std::nullopt;
        }
        const std::optional<MeantPitch>& meant = held[static_cast<std::size_t>(k)];
        return meant && meant->pitch > 0 ? meant : std::nullopt;
    });
}

bool SetFermataOnLastNote(CVarnelDoc& doc, int v) {
    if (v < 0 || v >= CVarnelDoc::kVoiceCount) {
        return false;
    }
    for (int i = doc.GetNotePauseCount(v) - 1; i >= 0; --i) {
        // Taken as a copy, because ChangeNote alters the very element whose values are passed to
        // it.
        const CNotePause e = doc.GetNotePause(v, i);
        if (!e.IsRest() && !e.IsPlaceholder()) {
            // The note's own values are handed back unchanged, so only the fermata is new.
            doc.ChangeNote(v, i, e.pitch, e.accidental, e.line, e.length, true);
            return true;
        }
    }
    return false;
}
