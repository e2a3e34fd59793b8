// The transition rules for the voicing search's hot path: what every rule reads of a candidate worked
// out once, then each pair of candidates rated without touching the candidates.
#pragma once

#include "engine/rules/Akkord.h"

#include <array>
#include <cstdint>

class Akkordschema;
struct Harmonie;
struct Tonleiter;

/// The costs and limits of the transition rules, shared by the rules on `Akkord` and the rater.
namespace TransitionCosts {
/// Leap limits: the total motion of all voices, in semitones.
inline constexpr int kLeapLimit = 24;
inline constexpr int kLeapLimitAtPhraseStart = 36;
/// Cost of one voice's motion by its size in semitones (13 for anything above an octave).
inline constexpr int kMotion[14] = {2, 2, 2, 3, 3, 5, 25, 5, 10, 7, 11, 25, 5, 50};
inline constexpr int kLargestMotion = 13;
/// Costs by the absolute sum of the voices' directions and by the number of moving voices.
inline constexpr float kDirection[5] = {0.0f, 1.0f, 3.0f, 5.0f, 10.0f};
inline constexpr float kActivity[5] = {4.0f, 2.0f, 1.0f, 0.0f, 0.0f};
inline constexpr float kHiddenParallel = 5.0f;
/// The hidden fifths and octaves (0-2) of one voice pair whose voices move `motionUpper` and `motionLower`
/// semitones, from the interval class `previousClass` into `currentClass` (each (upper - lower + 60) % 12):
/// similar motion into a fifth or an octave that was not one before.
inline constexpr int HiddenParallelsOfPair(int motionUpper, int motionLower, int previousClass,
                                           int currentClass) {
    if (motionUpper * motionLower <= 0) {
        return 0;
    }
    return (currentClass == 7 && previousClass != 7 ? 1 : 0) +
           (currentClass == 0 && previousClass != 0 ? 1 : 0);
}
/// A voice's motion cost weighs half in the inner voices and double in the bass.
inline constexpr float VoiceWeight(int voice) {
    return voice == 1 || voice == 2 ? 0.5f : voice == Akkord::kBass ? 2.0f : 1.0f;
}
} // namespace TransitionCosts

/// What the transition rules read of one candidate: its semitone numbers, staff steps, degrees and
/// alterations, and the interval of every voice pair. Worked out once per candidate and step, so that
/// rating a pair of candidates only compares numbers.
struct TransitionVoices {
    static constexpr int kPairCount = 6; ///< voice pairs (0,1) (0,2) (0,3) (1,2) (1,3) (2,3)

    Akkord::Semitones semitones{};
    std::array<int, Akkord::kVoiceCount> steps{}; ///< degree + 7 x octave: the difference counts steps
    std::array<int8_t, Akkord::kVoiceCount> degree{};
    std::array<int8_t, Akkord::kVoiceCount> alteration{};
    std::array<int, kPairCount> interval{}; ///< |upper - lower| in semitones
    std::array<int, kPairCount>
        hiddenClass{}; ///< (upper - lower + 60) % 12, as the hidden-parallel rule reads it
    /// As the chord before: bit v set when voice v holds a chord dissonance or a tone outside the
    /// harmony, which must resolve by step.
    unsigned mustResolve = 0;
};

/// The rating fields the transition rules leave on a candidate (see `Akkordbewertung`).
struct TransitionRating {
    uint8_t leaps = 0;
    uint8_t parallels = 0;
    uint8_t resolution = 0;
    uint8_t resolutionKind = 0;
    uint8_t crossRelation = 0;
    std::array<uint8_t, Akkord::kVoiceCount> motion{};
    uint8_t neutrality = 0;
    uint8_t activity = 0;
    uint8_t hidden = 0;

    /// Writes the fields into `rating` as the rules do: the motion of every voice but `melodyVoice`.
    void ApplyTo(Akkordbewertung& rating, int melodyVoice) const;
};

/// Rates transitions into the candidates of one harmony from those of the harmony before, as
/// `Akkord::TransitionCost` does (the same cost, the same rating fields) but without recording
/// violations and without writing into the candidates: the settings of the step are read once, and
/// each candidate's voices once (`Prepare`). Holds references to `table` and `previousHarmonie`'s
/// schema entry; one object serves one step.
class TransitionRater {
public:
    TransitionRater(const Tonleiter& key, int phrasePosition, const Harmonie& previousHarmonie,
                    const Akkordschema& table, bool fourths, int melodyVoice, const MelodyMove& melody);

    /// What the rules read of `chord`; with `asPrevious` also which of its voices must resolve.
    TransitionVoices Prepare(const Akkord& chord, bool asPrevious) const;

    /// The transition cost from `p` (a candidate of the harmony before) into `c`, with the fields the
    /// rules would leave in `rating`.
    float Cost(const TransitionVoices& c, const TransitionVoices& p, TransitionRating& rating) const;

    int MelodyVoice() const { return melodyVoice_; }
    /// No transition of the step costs less: the cheapest motion of every voice, every other rule free.
    float LowestCost() const { return lowestCost_; }

private:
    float Leaps(const TransitionVoices& c, const TransitionVoices& p, TransitionRating& rating) const;
    float Parallels(const TransitionVoices& c, const TransitionVoices& p, TransitionRating& rating) const;
    float MelodyParallels(const TransitionVoices& c, const TransitionVoices& p,
                          TransitionRating& rating) const;
    float Resolution(const TransitionVoices& c, const TransitionVoices& p, TransitionRating& rating) const;
    float CrossRelation(const TransitionVoices& c, const TransitionVoices& p, TransitionRating& rating) const;
    float Motion(const TransitionVoices& c, const TransitionVoices& p, TransitionRating& rating) const;
    float HiddenParallels(const TransitionVoices& c, const TransitionVoices& p,
                          TransitionRating& rating) const;

    const Tonleiter& key_;
    const Akkordschema& table_;
    int schemaEntry_ = -1; ///< the previous harmony's schema entry; -1: nothing resolves
    int phrasePosition_ = 0;
    bool fourths_ = false;
    bool jazz_ = false;
    int melodyVoice_ = 0;
    MelodyMove melody_;
    /// Motion cost by voice and size: the weight applied, 0 for the melody voice, which the rule skips.
    std::array<std::array<float, TransitionCosts::kLargestMotion + 1>, Akkord::kVoiceCount> motionCost_{};
    float lowestCost_ = 0.0f;
};
