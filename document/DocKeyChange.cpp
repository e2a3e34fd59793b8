// Changing the key of the score, with or without transposing its notes.
#include "document/CVarnelDoc.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "model/values/KeyTables.h"

#include <algorithm>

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

    int8_t keyAlterations[7];
    FillKeyAlterations(keyAlterations, to.accidentals);
    int8_t staff[2][7];
    CopyAlterations(staff[0], keyAlterations);
    CopyAlterations(staff[1], keyAlterations);

    // The four voices are walked together in time order, one element per voice per turn, so that
    // the accidentals written in one voice of a staff count for the other voice of that staff.
    int index[kVoiceCount] = {0, 0, 0, 0};
    long long time[kVoiceCount] = {0, 0, 0, 0};
    long long now = 0;
    int barLine = 0;
    for (;;) {
        bool tookAny = false;
        for (int v = 0; v < kVoiceCount; ++v) {
            std::vector<CNotePause>& voice = voices_[v];
            if (time[v] != now || index[v] >= static_cast<int>(voice.size())) {
                continue;
            }
            while (index[v] < static_cast<int>(voice.size()) &&
                   voice[static_cast<std::size_t>(index[v])].length <= 0) {
                ++index[v]; // placeholders
            }
            if (index[v] >= static_cast<int>(voice.size())) {
                continue;
            }
            const int i = index[v]++;
            const CNotePause element = voice[static_cast<std::size_t>(i)];
            time[v] += element.length;
            tookAny = true;
            if (element.pitch < 0) {
                continue;
            }
            MoveNote(v, i, element, tonic, semitones, steps, staff[v < 2 ? 0 : 1]);
        }
        long long next = -1;
        for (int v = 0; v < kVoiceCount; ++v) {
            if (index[v] < static_cast<int>(voices_[v].size()) && (next < 0 || time[v] < next)) {
                next = time[v];
            }
        }
        if (next < 0 || !tookAny) {
            break;
        }
        now = next;
        if (barLine < GetTaktstrichCount() && taktstriche_[static_cast<std::size_t>(barLine)].time <= now) {
            CopyAlterations(staff[0], keyAlterations);
            CopyAlterations(staff[1], keyAlterations);
            ++barLine;
        }
    }
}

void CVarnelDoc::MoveNote(int v, int i, const CNotePause& element, int tonic, int semitones, int steps,
                          int8_t staff[7]) {
    const int pitchClass = Mod(element.pitch + tonic + semitones, 12);
    int line = element.line + steps;
    int letter = line + (v < 2 ? 6 : 1);
    int alteration = 0;
    // Moves the letter until the pitch class lies within a double flat or double sharp of it.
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
    letter = Mod(letter, 7);
    while (line < 0) {
        line += 7;
    }
    while (line > 28) {
        line -= 7;
    }
    int accidental = 0;
    if (staff[letter] != alteration) {
        staff[letter] = static_cast<int8_t>(alteration);
        accidental = alteration == 0 ? CNotePause::kNaturalSign : alteration;
    }
    ChangeNote(v, i, 0, accidental, line, element.length, element.fermata != 0);
}
