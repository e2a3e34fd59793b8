// Comparing the engine's settings of a chorale melody with Bach's own setting: the chord of every
// harmonic-rhythm step, the pitch classes and the bass sounding on every quarter beat, and the off-beat
// motion of the lower voices.
#pragma once

#include "document/CVarnelDoc.h"
#include "engine/harmonie/Harmonie.h"
#include "model/values/Tonleiter.h"
#include "tools/chorales/ChoraleJson.h"

#include <vector>

namespace choralecomparison {

/// A chord reduced to what two harmonisations can be compared by: the root's pitch class, the triad
/// quality (the intervals of third and fifth above the root), the bass's pitch class and the pitch
/// classes of all its tones (sevenths and added tones included). Not valid for a step without a chord
/// of at least three tones.
struct ChordShape {
    bool valid = false;
    int root = -1;
    int quality = -1;
    int bass = -1;
    unsigned tones = 0; ///< bit p set for each pitch class p of the chord
    /// Bach's chord only: the analysis recognised it on the step's first onset, not on a later one
    /// because the step begins with a note foreign to every chord (a suspension or a passing note).
    bool onStepStart = true;
    /// Bach's chord only: no voice begins a note in the step, so the chord of the step before sounds on.
    bool held = false;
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
/// length `stepSixteenths` (baroque chord schema), the chord it recognises inside [start, start + step);
/// in a step where no voice begins a note, the chord of the step before, which still sounds.
std::vector<ChordShape> AnalysedChords(CVarnelDoc& fourVoices, const std::vector<StepChord>& steps,
                                       int stepSixteenths);

/// Counts of agreement over harmonic-rhythm steps.
struct Agreement {
    int steps = 0;        ///< steps where Bach's chord was recognised
    int unrecognised = 0; ///< steps where it was not (not compared)
    int held = 0;         ///< compared steps where Bach holds the chord of the step before
    int rootAndQuality = 0;
    int heldRootAndQuality = 0; ///< of the held steps, those with his root and quality
};

Agreement CompareChords(const std::vector<StepChord>& engine, const std::vector<ChordShape>& bach);

/// Counts of agreement over quarter beats (counted from the first bar line) of the four sounding voices.
struct BeatAgreement {
    int beats = 0;
    int samePitchClasses = 0; ///< the four voices sound the same set of pitch classes as Bach's
    int sameBass = 0;         ///< the bass sounds the same pitch class as Bach's (or both rest)
};

/// The pitch classes sounding on one quarter beat, and the bass's (-1 when it rests).
struct BeatSound {
    int time = 0;
    unsigned pitchClasses = 0; ///< bit p set for each pitch class p sounding in any voice
    int bass = -1;
};

/// The sound of every quarter beat of Bach's four voices, and of the score's.
std::vector<BeatSound> BeatSounds(const ChoraleRecord& bach);
std::vector<BeatSound> BeatSounds(const CVarnelDoc& doc, const ChoraleRecord& bach);

BeatAgreement CompareBeats(const std::vector<BeatSound>& bach, const std::vector<BeatSound>& mine);

/// Notes of alto, tenor and bass that start off the quarter-beat grid: in the score, and in Bach's voices.
int OffBeatOnsets(const CVarnelDoc& doc);
int OffBeatOnsets(const ChoraleRecord& bach);

} // namespace choralecomparison
