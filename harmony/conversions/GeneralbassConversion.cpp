// Conversions between figured bass and the named kinds: chord tones over the bass note, named on C or
// written as figures.
#include "harmony/conversions/GeneralbassConversion.h"

#include "harmony/chords/GeneralbassChordTones.h"
#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/KeyLetters.h"
#include "harmony/chords/StandardChordTones.h"
#include "harmony/conversions/ChordTonesToName.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/GeneralbassFigures.h"
#include "model/values/KeyTables.h"

#include <cstddef>
#include <vector>

namespace {

// Converts chords both ways between figured bass and the two named kinds. Naming computes the
// tones over the bass note, respells them on C with TransposeChordToC, because the name tables are
// computed there, and looks them up. Writing figures builds the named chord in the real key and
// lets ChordTonesToGeneralbass measure its tones upwards from the bass. Both paths meet in
// ChordSlots, whose used slots stay without gaps and whose first slot must hold the bass tone.
constexpr uint8_t kFunktionNotConvertible = 66;
constexpr int8_t kJazzNotConvertible = 66;
/// Steps a respelled tone may move to reach a single or double accidental; two octaves is ample.
constexpr int kMaxRespellSteps = 14;

std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

/// Semitones above the natural note of an absolute step counted from C.
int AlterationAbove(int semitones, int step) {
    // The natural pitches count step 0 as pitch 12; here it is pitch 0.
    return semitones - static_cast<int>(NaturalPitchOfStep(step) - 12);
}

/// Pitch class 0-11 of a slot.
int SlotPitchClass(const ChordSlots& chord, std::size_t slot) {
    return WrapModulo(kMajorSemitones[Index(WrapModulo(chord.steps[slot], 7))] + chord.alterations[slot], 12);
}

void FreeSlot(ChordSlots& chord, std::size_t slot) {
    chord.steps[slot] = ChordSlots::kFreeStep;
    chord.alterations[slot] = 0;
    chord.labels[slot] = ChordSlots::kFreeLabel;
}

/// Drops, scanning from the last tone down, every tone with the step and alteration of an earlier one.
void RemoveRepeatedTones(ChordSlots& chord) {
    // Going down keeps the remaining indices valid, since a removal shifts only slots that were
    // already checked. Slot 0 is never removed, so the bass tone keeps its place. Labels are not
    // compared: of two equal tones the earlier label survives.
    for (int i = chord.GetUsedCount() - 1; i >= 1; --i) {
        const std::size_t slot = Index(i);
        bool repeated = false;
        for (std::size_t j = 0; j < slot && !repeated; ++j) {
            repeated = chord.steps[j] == chord.steps[slot] && chord.alterations[j] == chord.alterations[slot];
        }
        if (!repeated) {
            continue;
        }
        // The shift runs to the last slot, not just the last used one, so free slots move along
        // and no stale copy remains.
        for (std::size_t k = slot; k + 1 < Index(ChordSlots::kSlotCount); ++k) {
            chord.steps[k] = chord.steps[k + 1];
            chord.alterations[k] = chord.alterations[k + 1];
            chord.labels[k] = chord.labels[k + 1];
        }
        FreeSlot(chord, Index(ChordSlots::kSlotCount - 1));
    }
}

/// The distance of `value` raised by whole `period`s until it is at least `floor`.
int RaiseTo(int value, int floor, int period) {
    if (value >= floor) {
        return value;
    }
    // Rounds the number of periods up: value -5, floor 0 and period 7 give (5 + 6) / 7 = 1 period
    // and the result 2, while -7 lands exactly on 0.
    return value + period * ((floor - value + period - 1) / period);
}

} // namespace

void TransposeChordToC(const Tonart& key, ChordSlots& chord) {
    const int tonicPitch = GetKeyTonicPitchClass(key);
    const int tonicStep = GetKeyTonicStep(key);
    for (int i = 0; i < chord.GetUsedCount(); ++i) {
        const std::size_t slot = Index(i);
        const int pitch = kMajorSemitones[Index(WrapModulo(chord.steps[slot], 7))] + chord.alterations[slot];
        // Two octaves up on both scales keep the step and the semitones positive.
        const int semitones = pitch - tonicPitch + 24;
        // In D major, F sharp has pitch 6, so semitones is 6 - 2 + 24 = 28 and step is 3 + 14 - 1
        // = 16, whose natural pitch is also 28: the tone becomes an unaltered E.
        int step = WrapModulo(chord.steps[slot], 7) + 14 - tonicStep;
        int alteration = AlterationAbove(semitones, step);
        // Moving down one step raises the alteration by one or two, so -3 ends at -2 or -1 and the
        // next loop has nothing left to do.
        for (int guard = 0; alteration < -2 && guard < kMaxRespellSteps; ++guard) {
            alteration = AlterationAbove(semitones, --step);
        }
        for (int guard = 0; alteration > 2 && guard < kMaxRespellSteps; ++guard) {
            alteration = AlterationAbove(semitones, ++step);
        }
        chord.steps[slot] = WrapModulo(step, 7);
        chord.alterations[slot] = alteration;
    }
    // Wrapping the steps to one octave can make tones equal that were an octave apart, so repeats
    // are dropped only after all tones are respelled.
    RemoveRepeatedTones(chord);
}

void GeneralbassToFunktion(const Tonart& key, const CFunktionGeneralbass& symbol, int bassStep, int bassPitch,
                           FunktionFields& funktion) {
    // Tested first, so an anticipation gives 66 whatever IsEmpty says. Only function_type is
    // written; the other fields keep their old values.
    if (symbol.bass_isvorrausnahme != 0) {
        funktion.function_type = kFunktionNotConvertible;
        return;
    }
    if (symbol.IsEmpty()) {
        funktion = FunktionFields{};
        return;
    }
    ChordSlots chord;
    ComputeGeneralbassChordTones(symbol, bassStep, bassPitch, chord);
    TransposeChordToC(key, chord);
    ChordTonesToFunktion(key.minor != 0, chord, false, funktion);
}

void GeneralbassToJazz(const Tonart& key, const CFunktionGeneralbass& symbol, int bassStep, int bassPitch,
                       JazzFields& jazz) {
    if (symbol.IsEmpty()) {
        jazz = JazzFields{};
        return;
    }
    ChordSlots chord;
    ComputeGeneralbassChordTones(symbol, bassStep, bassPitch, chord);
    if (!chord.IsUsed(0)) {
        // An anticipation, or a bass note out of reach: no chord to name.
        jazz.jazz_base = kJazzNotConvertible;
        return;
    }
    TransposeChordToC(key, chord);
    ChordTonesToJazz(key.minor != 0, chord, false, jazz);
}

void ChordTonesToGeneralbass(const Tonart& key, const ChordSlots& chord, int bassStep, int bassPitch,
                             CFunktionGeneralbass& figured) {
    if (bassStep < 0 || bassPitch < 0) {
        const CFunktionGeneralbass empty;
        figured.bass_isakkord = empty.bass_isakkord;
        figured.figures = empty.figures;
        return;
    }
    figured.figures.clear();
    if (!chord.IsUsed(0)) {
        figured.bass_isakkord = 0;
        return;
    }
    // Step and pitch class must both agree, so a C sharp bass does not match a first tone D flat.
    // The slot's step is compared unwrapped and must already lie in 0-6.
    if (WrapModulo(bassStep, 7) != chord.steps[0] || WrapModulo(bassPitch, 12) != SlotPitchClass(chord, 0)) {
        figured.bass_isakkord = 1;
        figured.figures.emplace_back("!");
        return;
    }
    std::vector<int> intervalSteps;
    std::vector<int> semitones;
    int previousSteps = 0;
    int previousSemitones = 0;
    for (int i = 0; i < chord.GetUsedCount(); ++i) {
        const std::size_t slot = Index(i);
        const int step = WrapModulo(chord.steps[slot], 7);
        // The extra -7 starts each distance below zero, and RaiseTo lifts it to the nearest one
        // not below the previous tone, so the intervals never descend. For C, E, G over bass step
        // 28 and pitch 60 the steps become 0, 2, 4 and the semitones 0, 4, 7.
        previousSteps = RaiseTo(step - bassStep - 7, previousSteps, 7);
        previousSemitones = RaiseTo(kMajorSemitones[Index(step)] + chord.alterations[slot] - bassPitch - 12,
                                    previousSemitones, 12);
        intervalSteps.push_back(previousSteps);
        semitones.push_back(previousSemitones);
    }
    CFunktionGeneralbass made;
    made.SetFromChord(bassStep, bassPitch, key, intervalSteps, semitones);
    figured.bass_isakkord = made.bass_isakkord;
    figured.figures = std::move(made.figures);
}

void FunktionToGeneralbass(const Tonart& key, const FunktionFields& funktion, int bassStep, int bassPitch,
                           CFunktionGeneralbass& figured) {
    // The chord is built in the real key, not on C, because its first tone is compared with the
    // actual bass note.
    ChordSlots chord;
    ComputeStandardFunktionChord(key, funktion.function_type, funktion.parallel, funktion.inter,
                                 funktion.bass, funktion.z1, funktion.alt1, funktion.z2, funktion.alt2,
                                 funktion.shortened, chord);
    ChordTonesToGeneralbass(key, chord, bassStep, bassPitch, figured);
}

void JazzToGeneralbass(const Tonart& key, const JazzFields& jazz, int bassStep, int bassPitch,
                       CFunktionGeneralbass& figured) {
    ChordSlots chord;
    ComputeJazzFunktionChord(key, jazz.jazz_base, jazz.jazz_base_shift, jazz.jazz_info1, jazz.jazz_info2,
                             jazz.jazz_bass, jazz.jazz_bass_shift, chord);
    ChordTonesToGeneralbass(key, chord, bassStep, bassPitch, figured);
}
