// Comparing the engine's settings of a chorale melody with Bach's own setting: the chord of every
// harmonic-rhythm step, the pitch classes sounding on every quarter beat and the off-beat motion of the
// lower voices.
#pragma once

#include "document/CVarnelDoc.h"
#include "engine/harmonie/Harmonie.h"
#include "model/values/Tonleiter.h"
#include "tools/chorales/ChoraleJson.h"

#include <vector>

namespace choralecomparison {

/// A chord reduced to what two harmonisations can be compared by: the root's pitch class, the triad
/// quality (the intervals of third and fifth above the root; sevenths and added tones ignored) and the
/// bass's pitch class. Not valid for a step without a chord of at least three tones.
struct ChordShape {
    bool valid = false;
    int root = -1;
    int quality = -1;
    int bass = -1;
};

/// The shape of a harmony, its chord tones computed in its own key and read as absolute pitch classes.
ChordShape ShapeOf(const Harmonie& harmonie, const Tonleiter& key);

/// One harmonic-rhythm step: its start and the chord there.
struct StepChord {
    int time = 0;
    ChordShape chord;
};

/// The harmonies a score's symbols hold at each of its harmonic-rhythm steps (the steps of its
/// composing options), read back through a working context in chord schema `schema`. The score must be
/// laid out. Empty when the score cannot be read into a context.
std::vector<StepChord> SymbolChords(CVarnelDoc& doc, int schema);

/// Bach's chord at each step start of `steps`: the harmonic analysis of the four voices at the steps'
/// length `stepSixteenths` (baroque chord schema), the chord it recognises inside [start, start + step).
std::vector<ChordShape> AnalysedChords(CVarnelDoc& fourVoices, const std::vector<StepChord>& steps,
                                       int stepSixteenths);

/// Counts of agreement.
struct Agreement {
    int steps = 0;        ///< steps where Bach's chord was recognised
    int unrecognised = 0; ///< steps where it was not (not compared)
    int rootAndQuality = 0;
    int withBass = 0;
};

Agreement CompareChords(const std::vector<StepChord>& engine, const std::vector<ChordShape>& bach);

/// Quarter beats (counted from the first bar line) at which the four voices of the score sound the same
/// set of pitch classes as Bach's four voices; `total` receives the number of quarter beats compared.
int SamePitchClassBeats(const ChoraleRecord& bach, const CVarnelDoc& doc, int& total);

/// Notes of alto, tenor and bass that start off the quarter-beat grid: in the score, and in Bach's voices.
int OffBeatOnsets(const CVarnelDoc& doc);
int OffBeatOnsets(const ChoraleRecord& bach);

} // namespace choralecomparison
