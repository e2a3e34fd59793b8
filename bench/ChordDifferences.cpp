// Where a setting's chords differ from Bach's: every harmonic-rhythm step and quarter beat sorted by the
// kind of difference, so that the largest share can be worked on.
#include "bench/ChordDifferences.h"

#include "harmony/symbols/CAbstractFunktion.h"

#include <cstdio>

namespace choralecomparison {

namespace {

// Sorts the compared steps of a setting by how their chord differs from Bach's, and then charges
// the misses heard on quarter beats to the kind of the step they fall on. AddDifferences does both
// in one call, the steps first because the beats look up their kinds, and uses Classify for the
// decision. The tally is added to and not cleared, so one tally can gather many chorales before
// PrintDifferences shows it. CadenceSteps supplies the flags for steps that a cadence row wrote.
constexpr int kDifferenceCount = static_cast<int>(Difference::kCount);

// The interval is taken upwards from b, so a third down appears as 8 or 9. Roots 0 and 9 give 3,
// and swapped they give 9; both count.
bool ThirdApart(int a, int b) {
    const int interval = (a - b + 12) % 12;
    return interval == 3 || interval == 4 || interval == 8 || interval == 9;
}

/// Bit-set inclusion: every pitch class of `part` is in `whole`.
bool Within(unsigned part, unsigned whole) {
    // An empty set is within any other, so a beat on which no voice sounds has no foreign tone.
    return (part & ~whole) == 0;
}

// Bach's beat is tested first, so when both beats hold a foreign tone the miss is put down to his.
// What remains are beats that keep to their chords but sound different parts of them.
SoundDifference WhySoundsDiffer(const ChordShape& mine, const ChordShape& bach, const BeatSound& myBeat,
                                const BeatSound& bachBeat) {
    if (!Within(bachBeat.pitchClasses, bach.tones)) {
        return SoundDifference::kBachForeignTone;
    }
    if (!Within(myBeat.pitchClasses, mine.tones)) {
        return SoundDifference::kMineForeignTone;
    }
    return SoundDifference::kOtherSpacing;
}

/// Which chord tone a chord has in its bass: 0 root, 1 third, 2 fifth, 3 any other (a seventh).
int BassPosition(const ChordShape& chord) {
    // Root 7 with bass 2 gives -5 + 12 = 7, a fifth.
    const int interval = (chord.bass - chord.root + 12) % 12;
    if (interval == 0) {
        return 0;
    }
    if (interval == 3 || interval == 4) {
        return 1;
    }
    // 6 to 8 covers the diminished, perfect and augmented fifth; seconds, fourths, sixths and
    // sevenths fall under 3.
    return interval >= 6 && interval <= 8 ? 2 : 3;
}

// An empty whole gives 0, so an empty tally prints without a division by zero.
double Share(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

int Sum(const std::array<int, kDifferenceCount>& counts) {
    int sum = 0;
    for (const int c : counts) {
        sum += c;
    }
    return sum;
}

} // namespace

const char* DifferenceName(Difference kind) {
    switch (kind) {
    case Difference::kSame:
        return "same chord, bass and tones";
    case Difference::kSeventh:
        return "seventh more or less";
    case Difference::kInversion:
        return "same chord, other bass";
    case Difference::kCadence:
        return "other chord from a cadence row";
    case Difference::kAfterForeignTone:
        return "other chord, Bach's beat not a chord";
    case Difference::kQuality:
        return "same root, other quality";
    case Difference::kThirdRelated:
        return "root a third away";
    case Difference::kOtherFunction:
        return "other function";
    case Difference::kNoChord:
        return "no chord in the setting";
    case Difference::kCount:
        // kCount is the number of kinds and not a kind itself, so it has no name and falls to the
        // empty return.
        break;
    }
    return "";
}

// Works in two passes: it gathers the times of the symbols annotated as coming from a cadence,
// then marks the steps that start at one of them. The result has one flag per step, in the order
// of `steps`.
std::vector<bool> CadenceSteps(const CVarnelDoc& doc, const std::vector<StepChord>& steps) {
    std::vector<int> cadenceOnsets;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        std::string text;
        int kind = 0;
        doc.GetFunktionAnnotation(n, text, nullptr, &kind);
        if (kind == CAbstractFunktion::kInfoCadence) {
            int line = 0;
            int x = 0;
            int level = 0;
            doc.GetFunktionLayout(n, line, x, level);
            // The time of a symbol is found through its place in the layout, its line and x.
            cadenceOnsets.push_back(doc.GetTimeAtLayout(line, x));
        }
    }
    std::vector<bool> fromCadence;
    for (const StepChord& step : steps) {
        bool found = false;
        for (const int onset : cadenceOnsets) {
            // Only an exact match counts: a cadence symbol at 30 marks neither a step at 24 nor
            // one at 36.
            found = found || onset == step.time;
        }
        fromCadence.push_back(found);
    }
    return fromCadence;
}

// The first test that applies decides, so the order sets the meaning of each kind. Agreement in
// root and quality comes before the cadence flag, so kCadence holds only cadence steps with
// another chord, and the kinds after it hold no cadence steps. The caller must have checked that
// Bach's chord is valid, since that is not tested here.
Difference Classify(const ChordShape& mine, const ChordShape& bach, bool fromCadence) {
    if (!mine.valid) {
        return Difference::kNoChord;
    }
    if (mine.root == bach.root && mine.quality == bach.quality) {
        if (mine.bass != bach.bass) {
            return Difference::kInversion;
        }
        return mine.tones == bach.tones ? Difference::kSame : Difference::kSeventh;
    }
    if (fromCadence) {
        return Difference::kCadence;
    }
    if (!bach.onStepStart) {
        return Difference::kAfterForeignTone;
    }
    if (mine.root == bach.root) {
        return Difference::kQuality;
    }
    // C major against A minor has roots 0 and 9, a third apart; against G major, 0 and 7 give 5,
    // which is another function.
    return ThirdApart(mine.root, bach.root) ? Difference::kThirdRelated : Difference::kOtherFunction;
}

void AddDifferences(const std::vector<StepChord>& mine, const std::vector<ChordShape>& bach,
                    const std::vector<bool>& fromCadence, const std::vector<BeatSound>& bachBeats,
                    const std::vector<BeatSound>& myBeats, DifferenceTally& tally) {
    // -1 marks a step that was not compared, because Bach's chord is unrecognised or his list is
    // shorter; the beats below skip such steps.
    std::vector<int> stepKind(mine.size(), -1);
    for (std::size_t i = 0; i < mine.size() && i < bach.size(); ++i) {
        if (!bach[i].valid) {
            ++tally.unrecognisedSteps;
            continue;
        }
        // A step beyond the end of the flags counts as not written by a cadence.
        const bool cadence = i < fromCadence.size() && fromCadence[i];
        const auto kind = static_cast<int>(Classify(mine[i].chord, bach[i], cadence));
        stepKind[i] = kind;
        ++tally.steps[static_cast<std::size_t>(kind)];
        // This relies on the kinds that share Bach's root and quality being numbered up to
        // kInversion. Only for them does the table of bass positions (the setting's, then Bach's)
        // compare like with like.
        if (kind <= static_cast<int>(Difference::kInversion)) {
            ++tally.bassPositions[static_cast<std::size_t>(BassPosition(mine[i].chord))]
                                 [static_cast<std::size_t>(BassPosition(bach[i]))];
        }
        // Reached only for steps where Bach's chord is recognised, so cadence steps without one
        // are missing from both cadence counts.
        tally.cadenceSteps += cadence ? 1 : 0;
        tally.cadenceRootMatch += cadence && kind <= static_cast<int>(Difference::kInversion) ? 1 : 0;
    }
    std::size_t step = 0;
    for (std::size_t b = 0; b < bachBeats.size() && b < myBeats.size(); ++b) {
        ++tally.beats;
        // `step` only moves forward, so steps and beats must both be in ascending time. With steps
        // at 0, 24 and 48, the beat at 12 moves on to the step at 24 and counts as off the steps;
        // the beat at 24 then finds that step still in place.
        while (step < mine.size() && mine[step].time < bachBeats[b].time) {
            ++step;
        }
        if (step >= mine.size() || mine[step].time != bachBeats[b].time || stepKind[step] < 0) {
            ++tally.beatsOffSteps;
            continue;
        }
        const auto kind = static_cast<std::size_t>(stepKind[step]);
        // The beats of both sides are paired by index, and only Bach's times are looked at, so
        // both lists must be on the same grid.
        if (bachBeats[b].pitchClasses != myBeats[b].pitchClasses) {
            ++tally.pitchClassMisses[kind];
            // The cause is asked only where the chords agree; elsewhere the other chord already
            // explains the miss.
            if (kind == static_cast<std::size_t>(Difference::kSame)) {
                ++tally.sameChordMisses[static_cast<std::size_t>(
                    WhySoundsDiffer(mine[step].chord, bach[step], myBeats[b], bachBeats[b]))];
            }
        }
        // The bass is counted apart from the pitch classes: a beat can miss in both, or in the
        // bass alone when the same tones are spread differently.
        tally.bassMisses[kind] += bachBeats[b].bass != myBeats[b].bass ? 1 : 0;
    }
}

void PrintDifferences(const DifferenceTally& tally) {
    // Each share is taken of its own column's sum. Unrecognised steps and beats off the steps are
    // in none of these sums and are printed separately.
    const int steps = Sum(tally.steps);
    const int pcMisses = Sum(tally.pitchClassMisses);
    const int bassMisses = Sum(tally.bassMisses);
    std::printf("\n%-38s %7s %7s %9s %7s %9s %7s\n", "kind of difference", "steps", "share", "pc-misses",
                "share", "bass-miss", "share");
    for (int k = 0; k < kDifferenceCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        std::printf("%-38s %7d %6.1f%% %9d %6.1f%% %9d %6.1f%%\n", DifferenceName(static_cast<Difference>(k)),
                    tally.steps[i], Share(tally.steps[i], steps), tally.pitchClassMisses[i],
                    Share(tally.pitchClassMisses[i], pcMisses), tally.bassMisses[i],
                    Share(tally.bassMisses[i], bassMisses));
    }
    std::printf("%-38s %7d\n", "steps where Bach's chord is unrecognised", tally.unrecognisedSteps);
    std::printf(
        "quarter beats %d (%d not on a compared step); misses of the pitch classes %d, of the bass %d\n",
        tally.beats, tally.beatsOffSteps, pcMisses, bassMisses);
    // Whether the inversions lean one way: a net that puts the root in the bass where Bach has the
    // third far more often than the reverse could be corrected by its training; balanced misses not.
    std::printf("steps with Bach's root and quality, by the chord tone in the bass (rows: the setting's, "
                "columns: Bach's)\n%-8s %7s %7s %7s %7s\n",
                "", "root", "third", "fifth", "other");
    // The order must follow the numbers BassPosition returns, which index both rows and columns.
    constexpr const char* kPositions[] = {"root", "third", "fifth", "other"};
    for (std::size_t mine = 0; mine < tally.bassPositions.size(); ++mine) {
        const auto& row = tally.bassPositions[mine];
        std::printf("%-8s %7d %7d %7d %7d\n", kPositions[mine], row[0], row[1], row[2], row[3]);
    }
    std::printf("steps written by cadence rows %d, of which with Bach's root and quality %d\n",
                tally.cadenceSteps, tally.cadenceRootMatch);
    // The three counts are read by number, so the text relies on the order Bach's foreign tone,
    // the setting's foreign tone, other spacing.
    const auto& why = tally.sameChordMisses;
    std::printf("same chord, other pitch classes: Bach's beat holds a foreign tone %d, the setting's %d, a "
                "tone left out or added %d\n",
                why[0], why[1], why[2]);
}

} // namespace choralecomparison
