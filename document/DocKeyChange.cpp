// Changing the key of the score, with or without transposing its notes.
#include "document/CVarnelDoc.h"
#include "document/StaffSigns.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "model/values/KeyTables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace {

int Mod(int value, int modulus) {
    return ((value % modulus) + modulus) % modulus;
}

/// Letter step (0 C .. 6 B) of the tonic of the major key with this many accidentals.
int MajorTonicStep(int accidentals) {
    static constexpr int kSharpRow[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    static constexpr int kFlatRow[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    if (accidentals <= -7) {
        return 0; // C flat: pitch class 11, but the letter C
    }
    const int tonic = GetKeyTonicPitchClass(Tonart(accidentals, false));
    return accidentals < 0 ? kFlatRow[tonic] : kSharpRow[tonic];
}

/// A note's place on its staff after a move: its line and the alteration from the line's letter.
struct StaffPlace {
    int line;
    int alteration;
};

/// Where a note of pitch class `pitchClass` moved to `line` stands: on that line, or a step or two
/// away while the pitch class lies more than a double sign from the line's letter, kept on the staff's
/// lines 0-28 by octaves.
StaffPlace MoveOnStaff(int staff, int line, int pitchClass) {
    constexpr int kMaxLine = 28;
    int letter = LetterOfLine(staff, line);
    int alteration = 0;
    for (int step = 0; step < 14; ++step) {
        letter = Mod(letter, 7);
        alteration = Mod(pitchClass - kMajorScaleSemitones[letter] + 24, 12);
        if (alteration > 6) {
            alteration -= 12;
        }
        if (alteration < -2) {
            --letter;
            --line;
        } else if (alteration > 2) {
            ++letter;
            ++line;
        } else {
            break;
        }
    }
    while (line < 0) {
        line += 7;
    }
    while (line > kMaxLine) {
        line -= 7;
    }
    return {line, alteration};
}

/// The new key index of a symbol when the score's key changes from `from` to `to`.
int MoveKeyIndex(int keyIndex, const Tonart& from, const Tonart& to) {
    int mode = keyIndex / 15;
    int tonicIndex = keyIndex % 15;
    if ((from.minor != 0) != (to.minor != 0)) {
        mode = 1 - mode;
    }
    tonicIndex += to.accidentals - from.accidentals;
    while (tonicIndex > 14) {
        tonicIndex -= 12;
    }
    while (tonicIndex < 0) {
        tonicIndex += 12;
    }
    return mode * 15 + tonicIndex;
}

} // namespace

void CVarnelDoc::ChangeKey(const Tonart& newKey, int direction) {
    if (newKey == key_) {
        return;
    }
    PushUndo(kUndoKey);
    const uint8_t wasBusy = busy_;
    busy_ = 1;
    if (direction != 0) {
        for (auto& symbol : funktionen_.MutableAll()) {
            if (auto* figured = dynamic_cast<CFunktionGeneralbass*>(symbol.get())) {
                figured->SaveFigureIntervals(*this);
            }
        }
        TransposeNotes(key_, newKey, direction);
    }
    ApplyAccidentals(0);
    for (auto& symbol : funktionen_.MutableAll()) {
        symbol->key.SetIndex(MoveKeyIndex(symbol->key.GetIndex(), key_, newKey));
    }
    if (direction != 0) {
        for (auto& symbol : funktionen_.MutableAll()) {
            if (auto* figured = dynamic_cast<CFunktionGeneralbass*>(symbol.get())) {
                figured->RestoreFigureAccidentals(*this);
            }
        }
    }
    RespellJazzFunktionen();
    ClearFunktionAnnotations();
    UpdateAfterEdit();
    key_ = newKey;
    // Restores the busy state found, so that a caller's own compound operation stays one step.
    busy_ = wasBusy;
    SetModifiedFlag(true);
}

void CVarnelDoc::TransposeNotes(const Tonart& from, const Tonart& to, int direction) {
    // The move from the old major tonic to the new one, in semitones and in staff steps: upwards by
    // less than an octave, or downwards.
    const int fromTonic = GetKeyTonicPitchClass(Tonart(from.accidentals, false));
    const int toTonic = GetKeyTonicPitchClass(Tonart(to.accidentals, false));
    int semitones = Mod(toTonic - fromTonic + 24, 12);
    int steps = Mod(MajorTonicStep(to.accidentals) - MajorTonicStep(from.accidentals) + 14, 7);
    if (semitones >= 6 && steps <= 3) {
        steps += 7;
    }
    if (direction < 0) {
        semitones -= 12;
        steps -= 7;
    }
    const int tonic = GetTonicPitchClass();
    const int newTonic = GetKeyTonicPitchClass(to);
    constexpr int8_t kNone[7] = {};

    // Every note moves to its new line; there it is to sound the pitch of that line's letter with the
    // alteration its pitch class needs, relative to the new key. The signs that make it sound so, read
    // as the pitch pass reads them under the new key, are written afterwards.
    std::array<std::vector<std::optional<int>>, kVoiceCount> moved;
    for (int v = 0; v < kVoiceCount; ++v) {
        const int staff = StaffOfVoice(v);
        const int count = GetNotePauseCount(v);
        moved[static_cast<std::size_t>(v)].resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
            if (element.pitch < 0) {
                continue; // rests and placeholders
            }
            const StaffPlace place =
                MoveOnStaff(staff, element.line + steps, Mod(element.pitch + tonic + semitones, 12));
            if (place.line != element.line) {
                voices_.At(v, static_cast<std::size_t>(i)).line = place.line;
            }
            moved[static_cast<std::size_t>(v)][static_cast<std::size_t>(i)] =
                PitchFromLine(staff, place.line, kNone) + tonic - newTonic + place.alteration;
        }
    }
    const MeantPitchOf meant = [&moved](const SignedNote& note) -> std::optional<MeantPitch> {
        const std::optional<int>& pitch =
            moved[static_cast<std::size_t>(note.voice)][static_cast<std::size_t>(note.index)];
        if (!pitch) {
            return std::nullopt;
        }
        return MeantPitch{*pitch, SignRule::kFewest};
    };
    ReadSigns(&meant, false, nullptr, to);
}
