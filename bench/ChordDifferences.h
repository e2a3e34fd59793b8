// Where a setting's chords differ from Bach's: every harmonic-rhythm step and quarter beat sorted by the
// kind of difference, so that the largest share can be worked on.
#pragma once

#include "bench/ChoraleComparison.h"
#include "document/CVarnelDoc.h"

#include <array>
#include <vector>

namespace choralecomparison {

/// How a step's chord differs from Bach's, the first that applies in this order.
enum class Difference {
    kSame,             ///< same root, quality, bass and tones
    kSeventh,          ///< same chord and bass, a seventh (or added tone) more or less
    kInversion,        ///< same root and quality, another bass
    kCadence,          ///< another chord, written by a cadence row
    kAfterForeignTone, ///< another chord; Bach's step begins with a suspension or passing note
    kQuality,          ///< same root, another quality
    kThirdRelated,     ///< roots a third apart (the chords share two tones)
    kOtherFunction,    ///< any other chord
    kNoChord,          ///< the setting has no chord at the step
    kCount
};

/// The printed name of a kind of difference.
const char* DifferenceName(Difference kind);

/// Why a quarter beat's pitch classes differ from Bach's although the step's chord is the same.
enum class SoundDifference {
    kBachForeignTone, ///< Bach sounds a tone foreign to his chord on the beat
    kMineForeignTone, ///< the setting sounds a tone foreign to its chord on the beat
    kOtherSpacing,    ///< both sound only chord tones, but not the same ones (a tone left out)
    kCount
};

/// The kinds counted over steps and over the quarter beats that miss Bach's pitch classes or bass.
struct DifferenceTally {
    std::array<int, static_cast<int>(Difference::kCount)> steps{};
    std::array<int, static_cast<int>(Difference::kCount)> pitchClassMisses{};
    std::array<int, static_cast<int>(Difference::kCount)> bassMisses{};
    std::array<int, static_cast<int>(SoundDifference::kCount)> sameChordMisses{};
    int unrecognisedSteps = 0;
    int cadenceSteps = 0;     ///< compared steps written by a cadence row
    int cadenceRootMatch = 0; ///< of which with Bach's root and quality
    int beats = 0;
    int beatsOffSteps = 0; ///< quarter beats no compared step starts on
    /// Steps with Bach's root and quality by the chord tone in the bass, the setting's (first index)
    /// and Bach's: root, third, fifth, other.
    std::array<std::array<int, 4>, 4> bassPositions{};
};

/// Whether each step's harmony was written by a cadence row (its symbol carries a cadence mark). The
/// score must be laid out.
std::vector<bool> CadenceSteps(const CVarnelDoc& doc, const std::vector<StepChord>& steps);

/// The kind of difference between the setting's chord and Bach's at one step.
Difference Classify(const ChordShape& mine, const ChordShape& bach, bool fromCadence);

/// Adds one chorale: its steps and Bach's chords there, whether each step came from a cadence, and the
/// sounds of both on every quarter beat.
void AddDifferences(const std::vector<StepChord>& mine, const std::vector<ChordShape>& bach,
                    const std::vector<bool>& fromCadence, const std::vector<BeatSound>& bachBeats,
                    const std::vector<BeatSound>& myBeats, DifferenceTally& tally);

/// Prints the table of kinds with their counts and shares.
void PrintDifferences(const DifferenceTally& tally);

} // namespace choralecomparison
