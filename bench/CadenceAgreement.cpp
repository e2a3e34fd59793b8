// How often each cadence row writes Bach's chords where it fits a chorale's melody at a fermata.
#include "bench/CadenceAgreement.h"

#include "engine/context/Satzkontext.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/statistics/ChordprobModel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace choralecomparison {

namespace {

// Measures the rows of a cadence list against Bach's chords, chorale by chorale.
// AddCadenceAgreement reads the melody into a working context, builds the melody pattern from each
// step on and asks the list for matches; CompareFit then replays the harmonies of each match and
// compares them with the chords at the covered steps. Counts add up in the caller's map, keyed by
// the row's index, so several chorales can be added before PrintCadenceAgreement turns them into a
// table.
constexpr int kAtFermatas = 1;

/// Sixteenths of a cadence row scaled to the harmonic rhythm, in time units.
int Units(int sixteenths, int distance) {
    // The division comes before the factor 3, so the result is a multiple of 3 and fractions of a
    // sixteenth are dropped: 4 sixteenths at distance 2 give 6 units, 3 give 3, and 1 gives 0.
    return 3 * ((sixteenths * distance) / 4);
}

/// A chord relative to `tonic`: root interval, triad quality (M, m, o, + or ?) and bass interval.
std::string RelativeChord(const ChordShape& chord, int tonic) {
    if (!chord.valid) {
        return "-";
    }
    // The quality is coded as 12 * third + fifth, as ShapeOf builds it: 55 is major, 43 minor, 42
    // diminished, 56 augmented.
    const char* quality = chord.quality == 12 * 4 + 7   ? "M"
                          : chord.quality == 12 * 3 + 7 ? "m"
                          : chord.quality == 12 * 3 + 6 ? "o"
                          : chord.quality == 12 * 4 + 8 ? "+"
                                                        : "?";
    // Adding 12 before the remainder keeps the interval from going negative. With tonic 0, a major
    // chord on 7 with bass 11 becomes "7M/11".
    return std::to_string((chord.root - tonic + 12) % 12) + quality + "/" +
           std::to_string((chord.bass - tonic + 12) % 12);
}

/// Compares the harmonies of one fit, from time t on, with Bach's chords at the steps they cover.
void CompareFit(const Satzkontext& k, const Kadenz& cadence, const Kadmatch& match, int t, int distance,
                const std::vector<StepChord>& steps, const std::vector<ChordShape>& bach, RowAgreement& row) {
    // This is a copy, so the row's own key stays as it is. It keeps the row's mode and takes the
    // tonic the match is transposed to: tonic 7 and transposition 5 give 0.
    Tonleiter key = cadence.key;
    key.tonic = static_cast<int8_t>((k.tonleiter.tonic + match.transposition) % 12);
    key.ComputeSignature();
    // The harmoniser writes from the first row that starts at or after the match start.
    int acc = 0;
    std::size_t r = 0;
    // With durations 4, 4, 8, distance 4 and a match start of 6, the start lies at 18 units; the
    // loop stops at acc 24 with r = 2, and the first harmony is placed 6 units after t.
    while (r < cadence.harmonien.size() && acc < Units(match.start, distance)) {
        acc += Units(cadence.harmonien[r].duration, distance);
        ++r;
    }
    int pos = t + acc - Units(match.start, distance);
    Harmonie current;
    bool written = false;
    std::size_t s = 0;
    std::string bachChords;
    for (; r < cadence.harmonien.size(); ++r) {
        const KadenzHarmonie& line = cadence.harmonien[r];
        if (line.CarriesHarmony()) {
            Harmonie symbol = line.harmonie;
            symbol.tonartindex = key.GetIndex();
            // The call stands left of the "or" so that it runs for each line that carries a
            // harmony, even once `written` is true. A line without one leaves `current` sounding
            // on.
            written = current.SetFromFunktion(k.akkordschema, k.tonleiter, symbol) || written;
        }
        const int end = pos + Units(line.duration, distance);
        // `s` runs on across the lines, so a step is looked at once at most; this needs the steps
        // in ascending time. Steps before the first written harmony are passed over without being
        // counted.
        for (; s < steps.size() && steps[s].time < end; ++s) {
            if (steps[s].time < pos || !written || s >= bach.size()) {
                continue;
            }
            // An unrecognised chord still enters the sequence, as "-", but is left out of the
            // counts below.
            bachChords += (bachChords.empty() ? "" : " ") + RelativeChord(bach[s], key.tonic);
            if (!bach[s].valid) {
                continue;
            }
            const ChordShape mine = ShapeOf(current, k.tonleiter);
            ++row.steps;
            row.same += mine.valid && mine.root == bach[s].root && mine.quality == bach[s].quality ? 1 : 0;
            row.sameBass += mine.valid && mine.bass == bach[s].bass ? 1 : 0;
        }
        pos = end;
    }
    // A fit that covers no step is entered too, under an empty sequence, so the sequence counts of
    // a row add up to its fits.
    ++row.bachChords[bachChords];
}

} // namespace

// Adds nothing when the melody cannot be read into a context. `steps` and `bach` are paired by
// index.
void AddCadenceAgreement(CVarnelDoc& melody, const std::vector<StepChord>& steps,
                         const std::vector<ChordShape>& bach, Kadenzliste& cadences, const StilEintrag& style,
                         RowAgreements& agreements) {
    KompPar komp = style.komp;
    komp.style = style.name;
    komp.cadence = kAtFermatas;
    const int end = melody.GetScoreLength();
    Satzkontext k(&melody, komp, melody.GetVarPar(), 0, end, style.akkordschema, Satzkontext::kModusCompose);
    if (k.GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        return;
    }
    // A run over no time point changes nothing; it lends its melody pattern.
    ChordprobModel noModel;
    const Harmonisierung harmoniser(&k, komp, nullptr, noModel, cadences, 0, 0);
    const int distance = komp.distance > 0 ? komp.distance : Satzkontext::kDefaultDistance;
    // The grid unit is at least 3 because it divides the remaining length below: raster 1 at
    // distance 2 would scale to 0.
    const int u = std::max(Units(cadences.raster, distance), 3);
    // This changes the caller's list, which keeps the setting after the call.
    cadences.ausrichtung = kAtFermatas;
    for (const StepChord& step : steps) {
        Tonmuster pattern;
        int lastPhrase = 1;
        // The pattern reaches from the step to the end of the score: with the end at 192, a step
        // at 144 and u = 12 it is 4 units long.
        harmoniser.BuildTonmuster(step.time, (end - step.time) / u, u, pattern, lastPhrase);
        Kadmatchliste matches;
        cadences.FindMatches(pattern, k.tonleiter.minor, k.schema, style.name, matches, lastPhrase != 0);
        for (const Kadmatch& match : matches.matches) {
            // The first fit of a row creates its entry with all counts at zero, so rows that never
            // fit have no entry.
            RowAgreement& row = agreements[match.kadenz];
            ++row.fits;
            CompareFit(k, cadences.kadenzen[static_cast<std::size_t>(match.kadenz)], match, step.time,
                       distance, steps, bach, row);
        }
    }
}

// `agreements` must have been gathered with this same list, since its keys index into it. Rows are
// numbered from 1 in the output and in `detailed`, from 0 in the map.
void PrintCadenceAgreement(const Kadenzliste& cadences, const RowAgreements& agreements,
                           const std::vector<int>& detailed) {
    std::printf("\n%5s %-5s %-34s %-16s %6s %6s %7s %7s\n", "no.", "mode", "type", "progression", "fits",
                "steps", "Bach's", "bass");
    for (const auto& [index, row] : agreements) {
        const Kadenz& c = cadences.kadenzen[static_cast<std::size_t>(index)];
        std::printf("%5d %-5s %-34s %-16s %6d %6d %6.1f%% %6.1f%%\n", index + 1,
                    c.key.minor ? "minor" : "major", c.cadence_type.c_str(), c.idiom.c_str(), row.fits,
                    row.steps, row.steps > 0 ? 100.0 * row.same / row.steps : 0.0,
                    row.steps > 0 ? 100.0 * row.sameBass / row.steps : 0.0);
    }
    std::printf(
        "(fits: time points of the chorales where the row fits the melody at a fermata; steps: the "
        "steps its harmonies cover there where Bach's chord is recognised; Bach's: the share of "
        "them with his root and triad quality; bass: the share of them where the bass the row's harmony "
        "and inversion imply has his bass's pitch class)\n");
    for (const int number : detailed) {
        const auto found = agreements.find(number - 1);
        if (found == agreements.end()) {
            std::printf("\nrow %d: no fit\n", number);
            continue;
        }
        // The map is ordered by chord text, so the pairs are copied out with the count first to be
        // sorted by frequency. Sequences with equal counts come in no fixed order.
        std::vector<std::pair<int, std::string>> sequences;
        for (const auto& [chords, count] : found->second.bachChords) {
            sequences.emplace_back(count, chords);
        }
        std::sort(sequences.begin(), sequences.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("\nrow %d, Bach's chords where it fits (root M/m/o/+ / bass, semitones above the row's "
                    "tonic; - not recognised):\n",
                    number);
        for (const auto& [count, chords] : sequences) {
            std::printf("%6d  %s\n", count, chords.c_str());
        }
    }
}

} // namespace choralecomparison
