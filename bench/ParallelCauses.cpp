// Which step of "Score" put each parallel of a setting there.
#include "bench/ParallelCauses.h"

#include "engine/context/Satzkontext.h"

#include <algorithm>

namespace parallelcauses {

namespace {

// A grid's semitone numbers count middle C as 48; MIDI keys as 60.
constexpr int kMidiOffset = 12;

// Writes one unit per grid position, so an index in the result is a time counted from the start of
// the grid. The harmony points use the same origin.
onsetvoiceleading::FourVoices GridVoices(const Satzkontext& context) {
    onsetvoiceleading::FourVoices voices;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        const Notenliste& grid = context.stimmen[v];
        for (int g = 0; g < grid.GetCount(); ++g) {
            const Note& note = grid[g];
            const int semitone = note.GetSemitone(context.tonleiter);
            // A negative semitone stays -1. Adding the offset to it would give 11, which the count
            // would take for a sounding key.
            voices[v].push_back({semitone < 0 ? -1 : semitone + kMidiOffset, note.held == 0});
        }
    }
    return voices;
}

// The departure time is left out because figuration can add an onset between two harmonies and so
// move it, while the arrival stays. Keys and interval kind are not compared either.
bool SameArrival(const onsetvoiceleading::Parallel& a, const onsetvoiceleading::Parallel& b) {
    return a.to == b.to && a.upper == b.upper && a.lower == b.lower;
}

bool Holds(const std::vector<onsetvoiceleading::Parallel>& parallels,
           const onsetvoiceleading::Parallel& parallel) {
    return std::any_of(parallels.begin(), parallels.end(),
                       [&](const onsetvoiceleading::Parallel& p) { return SameArrival(p, parallel); });
}

// Matches the exact time only; null means that no harmony begins there. The pointer refers into
// `points` and is valid only while that vector is unchanged.
const HarmonyPoint* PointAt(const std::vector<HarmonyPoint>& points, int time) {
    const auto found =
        std::find_if(points.begin(), points.end(), [time](const HarmonyPoint& p) { return p.time == time; });
    return found != points.end() ? &*found : nullptr;
}

/// The parallels of the grids after each step.
struct StepParallels {
    std::vector<onsetvoiceleading::Parallel> voiced;
    std::vector<onsetvoiceleading::Parallel> figured;
};

// Works backwards from the last step: a parallel missing from the figured grids arose after them,
// and one missing from the voiced grids arose in the figuration. Only what was already in the
// voiced grids is split by voice pair and harmony points.
Cause CauseOf(const onsetvoiceleading::Parallel& parallel, const StepParallels& steps,
              const Recorder& recorder) {
    if (!Holds(steps.figured, parallel)) {
        return Cause::kWriteBack;
    }
    if (!Holds(steps.voiced, parallel)) {
        return Cause::kFiguration;
    }
    // In the voiced grids only the melody starts notes between two harmony points, and every other voice
    // moves only at one.
    const HarmonyPoint* from = PointAt(recorder.points, parallel.from);
    const HarmonyPoint* to = PointAt(recorder.points, parallel.to);
    const bool fromCadence = to != nullptr && to->fromCadence;
    constexpr int kSoprano = 0;
    constexpr int kBass = 3;
    // The outer voices are settled first, without looking at the search's rating. With no harmony
    // point at the departure, the melody's own note led into the parallel.
    if (parallel.upper == kSoprano && parallel.lower == kBass) {
        if (from == nullptr) {
            return fromCadence ? Cause::kMelodyOverCadence : Cause::kMelodyOverBass;
        }
        return fromCadence ? Cause::kCadenceRow : Cause::kChordChoice;
    }
    // The rating belongs to the whole time point, not to one voice pair, so it applies to
    // whichever remaining pair arrives here. It is asked before the departure, so a melody note
    // between harmonies can also end up as kSearchKept.
    if (to != nullptr && to->ratedParallel) {
        return Cause::kSearchKept;
    }
    return from == nullptr ? Cause::kMelodyBetween : Cause::kNotSeen;
}

} // namespace

std::string_view NameOf(Cause cause) {
    switch (cause) {
    case Cause::kChordChoice:
        return "soprano and bass of the chosen chords and inversions";
    case Cause::kCadenceRow:
        return "soprano and bass of a cadence row";
    case Cause::kMelodyOverBass:
        return "the melody's own note between harmonies, against the bass";
    case Cause::kMelodyOverCadence:
        return "the melody's own note into a cadence row, against the bass";
    case Cause::kSearchKept:
        return "the voicing search kept a voicing it rated so";
    case Cause::kMelodyBetween:
        return "the melody's own note between harmonies, against an inner voice";
    case Cause::kNotSeen:
        return "between two voiced harmonies, not in the search's rating";
    case Cause::kFiguration:
        return "figuration (passing and neighbour notes)";
    case Cause::kWriteBack:
        return "write-back into the score";
    case Cause::kCount:
        break;
    }
    return "?";
}

// Each call replaces what its step recorded before, so a recorder used for several runs holds the
// last one. The harmony points are taken with the voiced grids, not with the figured ones.
void Recorder::After(Step step, const Satzkontext& context) {
    if (step == Step::kFigured) {
        figured = GridVoices(context);
        return;
    }
    voiced = GridVoices(context);
    points.clear();
    for (const Parameter& record : context.parameter) {
        // Subtracting the start turns the harmony's time into a grid index: time 96 in a context
        // starting at 48 becomes 48. Without it the lookups by a parallel's times would miss.
        points.push_back({record.Harmonie.zeit - context.start, record.Harmonie.kadenz_nr >= 0,
                          record.Akkordbewertung.filter_parallelen != 0});
    }
}

// Needs both steps recorded and `final` counted in the same time units as the grids; with an empty
// figured grid each parallel would be put down to the write-back.
std::vector<Cause> Attribute(const onsetvoiceleading::Counts& final, const Recorder& recorder) {
    // The empty ranges distort only the out-of-range count, which is dropped here; the parallels
    // do not depend on them.
    const StepParallels steps{onsetvoiceleading::Count(recorder.voiced, {}).parallels,
                              onsetvoiceleading::Count(recorder.figured, {}).parallels};
    std::vector<Cause> causes;
    for (const onsetvoiceleading::Parallel& parallel : final.parallels) {
        causes.push_back(CauseOf(parallel, steps, recorder));
    }
    return causes;
}

} // namespace parallelcauses
