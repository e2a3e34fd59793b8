// Chord tones of figured bass: the expanded figures spelled as letters above the bass note.
#include "harmony/chords/GeneralbassChordTones.h"

#include "harmony/chords/KeyLetters.h"
#include "harmony/symbols/CFunktionGeneralbass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Asks the symbol to expand its figures into parallel lists of letter steps and semitones above
// the bass, then spells each pair as a slot. The loose-figures function fills a temporary symbol
// and takes the same path, so both spell alike.
void ComputeGeneralbassChordTones(const CFunktionGeneralbass& symbol, int bassStep, int bassPitch,
                                  ChordSlots& chord) {
    chord.Clear(static_cast<uint8_t>(WrapModulo(bassPitch, 12)));
    if (symbol.IsEmpty()) {
        return;
    }
    std::vector<int> intervalSteps;
    std::vector<int> semitones;
    symbol.GetChord(bassStep, bassPitch, symbol.key, intervalSteps, semitones);
    // The shortest of the two lists and the slot array bounds the loop; further intervals are
    // dropped.
    const std::size_t count =
        std::min({intervalSteps.size(), semitones.size(), static_cast<std::size_t>(ChordSlots::kSlotCount)});
    for (std::size_t i = 0; i < count; ++i) {
        const int step = WrapModulo(bassStep + intervalSteps[i], 7);
        chord.steps[i] = step;
        // Wrapping drops the octave: over D (step 1, pitch 2), 2 steps and 4 semitones reach step
        // 3, and 2 + 4 - 5 = 1 gives F#.
        chord.alterations[i] =
            WrapAlteration(bassPitch + semitones[i] - kMajorSemitones[static_cast<std::size_t>(step)]);
        chord.labels[i] = static_cast<int8_t>(std::clamp(intervalSteps[i] + 1, 0, 127));
    }
}

void ComputeGeneralbassFunktionChord(const Tonart& key, const std::vector<std::string>& figures,
                                     bool bass_isakkord, int bassStep, int bassPitch, ChordSlots& chord) {
    CFunktionGeneralbass symbol;
    symbol.key = key;
    symbol.bass_isakkord = bass_isakkord ? 1 : 0;
    symbol.bass_isvorrausnahme = 0;
    symbol.figures = figures;
    ComputeGeneralbassChordTones(symbol, bassStep, bassPitch, chord);
}
