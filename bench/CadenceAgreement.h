// How often each cadence row writes Bach's chords where it fits a chorale's melody at a fermata.
#pragma once

#include "bench/ChoraleComparison.h"
#include "document/CVarnelDoc.h"
#include "engine/cadences/Kadenzliste.h"
#include "styles/StilEintrag.h"

#include <map>
#include <string>
#include <vector>

namespace choralecomparison {

/// The fits of one cadence row and the harmonic-rhythm steps they cover.
struct RowAgreement {
    int fits = 0;     ///< time points where the row fits the melody
    int steps = 0;    ///< steps its harmonies cover there, where Bach's chord is recognised
    int same = 0;     ///< of which with Bach's root and triad quality
    int sameBass = 0; ///< of which with Bach's bass pitch class (the row's bass from harmony and inversion)
    /// Bach's chords over the steps of each fit, written relative to the tonic the row is transposed to
    /// ("7M/7 0M/0": V then I), and how often each sequence occurs.
    std::map<std::string, int> bachChords;
};

/// Per cadence (index into the database), over the chorales added.
using RowAgreements = std::map<int, RowAgreement>;

/// Adds one chorale: `melody` is its soprano, laid out, with the style's composing options; `bach` is
/// Bach's chord at each step of `steps` (the melody's harmonic-rhythm steps). At every step the cadences
/// are matched as the harmoniser matches them with cadences only at fermatas (the melody pattern from
/// the step on, every cadence that fits, whatever the random draw and the step before would make of
/// it), and the harmonies each fit writes are compared with Bach's chords at the steps they cover.
void AddCadenceAgreement(CVarnelDoc& melody, const std::vector<StepChord>& steps,
                         const std::vector<ChordShape>& bach, Kadenzliste& cadences, const StilEintrag& style,
                         RowAgreements& agreements);

/// One line per cadence that fits anywhere: its number (as in the cadence file), mode, type,
/// progression, fits, steps and the shares of steps with Bach's root and quality and with his bass.
/// For each row number in `detailed`, then Bach's chord sequences where it fits, most frequent first.
void PrintCadenceAgreement(const Kadenzliste& cadences, const RowAgreements& agreements,
                           const std::vector<int>& detailed = {});

} // namespace choralecomparison
