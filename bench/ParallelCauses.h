// Which step of "Score" put each parallel of a setting there: the harmonies and their basses, a cadence
// row, the voicing search, the melody's own notes between two harmonies, the figuration or the
// write-back into the score.
#pragma once

#include "bench/OnsetVoiceLeading.h"
#include "compose/ScoreTrace.h"

#include <array>
#include <string_view>
#include <vector>

namespace parallelcauses {

enum class Cause {
    kChordChoice,       ///< soprano and bass of two chosen harmonies (chord and inversion) make it
    kCadenceRow,        ///< as kChordChoice, with the second harmony taken from a cadence row
    kMelodyOverBass,    ///< the melody's own note between two harmonies against the chosen basses
    kMelodyOverCadence, ///< as kMelodyOverBass, with the second harmony taken from a cadence row
    kSearchKept,        ///< another voice pair: the search kept a voicing it rated with the parallel
    kMelodyBetween,     ///< another voice pair against the melody's own note, not in the search's rating
    kNotSeen,           ///< another voice pair between two voiced harmonies, not in the search's rating
    kFiguration,        ///< a passing or neighbour note of the figuration
    kWriteBack,         ///< only in the score after the write-back
    kCount,
};

/// The name of a cause in the report.
std::string_view NameOf(Cause cause);

/// One harmony time point of the voiced context: its time, whether its harmony came from a cadence and
/// whether the rating of its chosen voicing holds a parallel into it.
struct HarmonyPoint {
    int time = 0;
    bool fromCadence = false;
    bool ratedParallel = false;
};

/// Records the grids of "Score" after the voicing and after the figuration, with the harmony points.
class Recorder : public ScoreTrace {
public:
    void After(Step step, const Satzkontext& context) override;

    onsetvoiceleading::FourVoices voiced;
    onsetvoiceleading::FourVoices figured;
    std::vector<HarmonyPoint> points;
};

/// The counts of every cause.
using Table = std::array<int, static_cast<std::size_t>(Cause::kCount)>;

/// The step that made each parallel (similar and contrary motion) of `final` (the score's own voices),
/// in its order, judged by the grids and harmony points `recorder` saw.
std::vector<Cause> Attribute(const onsetvoiceleading::Counts& final, const Recorder& recorder);

} // namespace parallelcauses
