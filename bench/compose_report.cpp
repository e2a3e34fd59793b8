// The corpus report of "Score": results by code, time per chorale, the melody and the voice ranges kept,
// and the voice-leading examination's violations per rule. With options it measures the shipped styles
// against Bach's own settings on a part of the corpus:
//   varnel_compose_report [-v] [--style NAME]... [--chords] [--differences] [--cadence-rows]
//                         [--cadence-row N]... [--onsets]
//                         [--causes] [--set all|training|training-without-validation|validation|heldout]
//                         [--variations] [--data FOLDER]
// --chords compares each setting "Score" makes with Bach's own: on every quarter beat the pitch classes
// of the four voices and the bass's pitch class, and at every harmonic-rhythm step the root and triad
// quality of the chord; --differences (not on the held-out part, which no choice may look at) sorts the
// steps and beats that differ by the kind of difference, --cadence-rows (the same) gives how often each
// cadence row writes Bach's chords and bass where it fits a melody at a fermata (--cadence-row N also
// lists Bach's chords at the fits of row N); --onsets counts parallel fifths
// and octaves, crossings, spacing and range faults at the onsets of the four voices, for the styles and
// for Bach's own settings, and --causes which step of "Score" made each parallel; --variations varies the
// alto of Bach's settings with each variation style. The parts of the corpus are those the style data were
// made with.
#include "bench/CadenceAgreement.h"
#include "bench/ChoraleComparison.h"
#include "bench/ChordDifferences.h"
#include "bench/ComposeCorpusRun.h"
#include "bench/OnsetVoiceLeading.h"
#include "bench/ParallelCauses.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "engine/rules/Stimmfuehrungsfehler.h"
#include "styles/Variationsstilliste.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/VariationModels.h"
#include "tools/styledata/VariationTrial.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using choralecomparison::Agreement;

/// The training split without its validation part.
constexpr const char* kTrainingOnly = "training-without-validation";
using choralecomparison::BeatAgreement;

/// The figures gathered over the corpus for one style.
struct Tally {
    // For a style, the chorales Score was run on, whatever code it returned. Those the document
    // refused go to notFilled instead, so the two add up to the number of chorales chosen. RunBach
    // and RunVariations count the settings they could set up.
    int scored = 0;
    int notFilled = 0;
    // Maps a result code to its number of chorales. A code that did not come up has no entry, so
    // readers test with count() before they call at(), which would throw.
    std::map<int, int> results;
    std::vector<double> milliseconds;
    std::string slowest;
    double slowestMilliseconds = 0.0;
    // For a style, this and the figures below come from chorales whose result was kComposeDone;
    // ScoreOne returns before gathering them on another code.
    int melodyChanged = 0;
    int outOfRangeNotes = 0;
    int notExamined = 0;
    // Indexed by rule number, so rule 12 is errors[12]. AddExamination drops numbers outside 0 to
    // kCount - 1 before they reach these arrays.
    std::array<int, Regel::kCount> errors{};
    std::array<int, Regel::kCount> warnings{};
    // Grows at most once per rule for each examined setting: three errors of rule 12 in one
    // chorale add 3 to errors[12] and 1 here.
    std::array<int, Regel::kCount> choralesWithError{};
    // Measured against Bach's settings (--chords).
    Agreement chords;
    BeatAgreement beats;
    choralecomparison::DifferenceTally differences;
    choralecomparison::RowAgreements cadenceRows;
    // For a style this is counted under --chords, in CompareWithBach; RunBach counts it for each
    // setting it makes.
    int offBeatNotes = 0;
    // Counted at the onsets of the four sounding voices, independently of the examination.
    onsetvoiceleading::Counts onsets;
    // Which step of "Score" made each of those parallels (--causes).
    parallelcauses::Table causes{};
};

// What the command line asked for. Some switches switch on others: differences and cadenceRows
// need chords, and causes needs onsets, because main prints the narrower table inside the branch
// of the wider one.
struct Options {
    bool verbose = false;
    std::vector<std::string> styles;
    // With this default, --differences and the cadence-row options are refused unless --set names
    // a part that leaves the held-out chorales out.
    std::string set = "all";
    std::string data = VARNEL_SOURCE_DATA_DIR;
    bool chords = false;
    bool differences = false;
    bool cadenceRows = false;
    std::vector<int> cadenceDetails; ///< rows whose fits list Bach's chords (--cadence-row N)
    bool variations = false;
    bool onsets = false;
    bool causes = false;
};

// Fills options from the arguments and returns false when main should print the usage text. A
// repeated --style or --cadence-row adds to its list, while for --set and --data the last one
// wins.
bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-v") {
            options.verbose = true;
        } else if (option == "--chords") {
            options.chords = true;
        } else if (option == "--differences" || option == "--cadence-rows") {
            options.chords = true;
            (option == "--differences" ? options.differences : options.cadenceRows) = true;
        } else if (option == "--cadence-row" && i + 1 < argc) {
            // from_chars has to consume the whole text: "12" leaves end at the end of the text and
            // is taken, "12x" stops before the x and is refused, and an empty text gives an error
            // code. Row numbers count from 1, so 0 is refused as well.
            const std::string_view text = argv[++i];
            int row = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
            if (error != std::errc() || end != text.data() + text.size() || row < 1) {
                std::fprintf(stderr, "--cadence-row takes a row number from 1, not \"%s\"\n", argv[i]);
                return false;
            }
            // Naming a row asks for the cadence table too, and that table is built from the chord
            // comparison, so both switches go on with it.
            options.chords = true;
            options.cadenceRows = true;
            options.cadenceDetails.push_back(row);
        } else if (option == "--variations") {
            options.variations = true;
        } else if (option == "--onsets") {
            options.onsets = true;
        } else if (option == "--causes") {
            // The table of causes is printed by PrintOnsets, which main calls under onsets;
            // without this line the causes would be gathered but not shown.
            options.onsets = true;
            options.causes = true;
        } else if ((option == "--style" || option == "--set" || option == "--data") && i + 1 < argc) {
            (option == "--style" ? options.styles.emplace_back()
             : option == "--set" ? options.set
                                 : options.data) = argv[++i];
        } else {
            // Reached for an unknown word and for an option without its value: with "--set" as the
            // last argument, i + 1 equals argc and the branches that take a value are passed over.
            return false;
        }
    }
    // The default is added after the loop, so a --style on the command line replaces it rather
    // than joining it.
    if (options.styles.empty()) {
        options.styles.emplace_back(kPopStyleName);
    }
    // The held-out chorales serve only the final measurement; nothing is analysed on them.
    if ((options.differences || options.cadenceRows) && (options.set == "heldout" || options.set == "all")) {
        return false;
    }
    return options.set == "all" || options.set == "training" || options.set == "heldout" ||
           options.set == "validation" || options.set == kTrainingOnly;
}

// Takes its argument by value because it sorts it, which leaves the caller's order alone. For 4,
// 1, 3, 2 the sorted middle index is 2, an even count, so the result is (2 + 3) / 2 = 2.5; an
// empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

/// Adds the examination of a score to the errors of a tally; with `verbose` prints every error.
void AddExamination(CVarnelDoc& doc, int schema, const std::string& name, Tally& tally, bool verbose) {
    // An empty result means the score could not be examined. It is counted apart, so that it is
    // not mistaken for a score with no errors.
    const auto violations = composecorpus::Examine(doc, schema);
    if (!violations) {
        ++tally.notExamined;
        return;
    }
    // Starts out false for each score, which is what limits choralesWithError to one per rule and
    // score.
    std::array<bool, Regel::kCount> seen{};
    for (const composecorpus::Violation& v : *violations) {
        // The rule number becomes an array index below, so a number outside the arrays has to be
        // skipped first.
        if (v.regel < 0 || v.regel >= Regel::kCount) {
            continue;
        }
        const auto r = static_cast<std::size_t>(v.regel);
        if (v.warnung == Stimmfuehrungsfehler::kError) {
            ++tally.errors[r];
            if (!seen[r]) {
                seen[r] = true;
                ++tally.choralesWithError[r];
            }
            if (verbose) {
                std::printf("%s: t=%d rule %d: %s\n", name.c_str(), v.time, v.regel, v.text.c_str());
            }
        } else {
            ++tally.warnings[r];
        }
    }
}

/// Checks one scored chorale and adds its examination to the tally.
void CheckScored(const ChoraleRecord& record, const std::string& name, CVarnelDoc& doc, int schema,
                 Tally& tally, bool verbose) {
    // The record's melody and the document's voice 0 are both turned into sounding units before
    // they are compared, so the test is on what sounds. The unit printed on a mismatch is the
    // first place where the two lists differ.
    const std::vector<composecorpus::SoundingUnit> melody = composecorpus::Sounding(record.voices[0]);
    if (composecorpus::Sounding(doc, 0) != melody) {
        ++tally.melodyChanged;
        std::printf("%s: melody changed at unit %zu\n", name.c_str(),
                    composecorpus::FirstDifference(composecorpus::Sounding(doc, 0), melody));
    }
    tally.outOfRangeNotes += static_cast<int>(composecorpus::NotesOutOfRange(doc).size());
    AddExamination(doc, schema, name, tally, verbose);
}

void PrintRules(const Tally& tally) {
    std::printf("rule  errors  warnings  chorales-with-error\n");
    // The index is the rule number itself; rules without a finding are printed too, so the tables
    // of different styles line up row by row.
    for (std::size_t r = 0; r < tally.errors.size(); ++r) {
        std::printf("%4zu  %6d  %8d  %19d\n", r, tally.errors[r], tally.warnings[r],
                    tally.choralesWithError[r]);
    }
}

// Prints one style's figures. The times cover each chorale Score was run on, including those with
// another result than kComposeDone, while the lines on melody, ranges and rules cover the finished
// settings.
void Print(const Tally& tally, int total) {
    std::printf("chorales: %d read, %d scored, %d refused by the document\n", total, tally.scored,
                tally.notFilled);
    std::printf("results by code:");
    for (const auto& [code, count] : tally.results) {
        std::printf("  %d: %d", code, count);
    }
    double sum = 0.0;
    for (const double ms : tally.milliseconds) {
        sum += ms;
    }
    // The test keeps an empty tally, where each chorale was refused, from dividing by zero; Median
    // has the same guard.
    const double mean =
        tally.milliseconds.empty() ? 0.0 : sum / static_cast<double>(tally.milliseconds.size());
    std::printf("\ntime per chorale: median %.2f ms, mean %.2f ms, slowest %.2f ms (%s)\n",
                Median(tally.milliseconds), mean, tally.slowestMilliseconds, tally.slowest.c_str());
    std::printf("melody changed: %d chorales; set notes outside their range: %d; not examined: %d\n",
                tally.melodyChanged, tally.outOfRangeNotes, tally.notExamined);
    PrintRules(tally);
}

// A percentage, 0 when there is nothing to divide by. Multiplying by 100.0 first makes the whole
// expression a double: 3 of 8 gives 37.5, where an integer division would give 0.
double Share(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

double PerChorale(int count, int chorales) {
    return chorales > 0 ? static_cast<double>(count) / chorales : 0.0;
}

// Adds four chosen rule numbers, while ExaminationParallels adds an unbroken range of rules, so
// the two figures can differ for the same tally.
int Parallels(const Tally& tally) {
    // Fifths and octaves, by step and in contrary motion (the fourth and its contrary form are not faults
    // in four-part writing).
    return tally.errors[12] + tally.errors[14] + tally.errors[16] + tally.errors[18];
}

// The rules behind the summary's column "r1-3,11"; a change here has to go into that heading and
// its legend too.
int CoreErrors(const Tally& tally) {
    return tally.errors[1] + tally.errors[2] + tally.errors[3] + tally.errors[11];
}

/// The report's context: the run, the chosen chorales and the options.
struct Report {
    // A reference: the run must outlive the report. It also carries the style last given to
    // SetStyle, which Melody and Score then use, so main sets the style before it hands the report
    // to RunStyle.
    ComposeCorpusRun& run;
    std::vector<int> chorales;
    Options options;
};

/// A new score holding chorale i in four voices with Bach's harmonies analysed and written as symbols.
std::unique_ptr<CVarnelDoc> BachSetting(Report& report, int i, std::string& error) {
    // Filled directly from the record and not through Prepare, so the style set on the run plays
    // no part in Bach's setting.
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    if (!FillDocument(report.run.Record(i), *doc, ChoraleVoices::kAllFour, error)) {
        return nullptr;
    }
    // Every onset gets a symbol for the analysis to write into, as the program's layout pass makes them.
    doc->AddFunktionenForOnsets();
    // The layout runs once on the new symbols before the analysis reads the score, and again below
    // after WriteFunktionen has changed them, so the callers receive a score that is laid out with
    // its final symbols.
    report.run.LayOut(*doc);
    KompPar komp = doc->GetKompPar();
    int from = 0;
    {
        // The block ends the analysis object's life before the second layout pass.
        Harmonieanalyse analysis(doc.get(), komp, from, doc->GetScoreLength(), 0);
        analysis.WriteFunktionen();
    }
    report.run.LayOut(*doc);
    return doc;
}

/// A new score holding chorale i's melody with the composing defaults of the run's style; null when
/// refused.
std::unique_ptr<CVarnelDoc> Melody(Report& report, int i, std::string& error) {
    // OnNewDocument comes first, so Prepare fills a fresh score. When it refuses, the reason is
    // left in error and the half-made document is freed with the pointer.
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    if (!report.run.Prepare(i, *doc, error)) {
        return nullptr;
    }
    return doc;
}

/// Compares the setting "Score" made of chorale i with Bach's and adds the figures to the tally.
void CompareWithBach(Report& report, int i, const StilEintrag& style, CVarnelDoc& doc, Tally& tally) {
    // Beats and chords are compared by separate routes. The beats need just Bach's record and the
    // finished score; the chords need a second document in which his voices are analysed.
    const ChoraleRecord& record = report.run.Record(i);
    const std::vector<choralecomparison::BeatSound> bachBeats = choralecomparison::BeatSounds(record);
    const std::vector<choralecomparison::BeatSound> myBeats = choralecomparison::BeatSounds(doc, record);
    const BeatAgreement beats = choralecomparison::CompareBeats(bachBeats, myBeats);
    tally.beats.beats += beats.beats;
    tally.beats.samePitchClasses += beats.samePitchClasses;
    tally.beats.sameBass += beats.sameBass;
    tally.offBeatNotes += choralecomparison::OffBeatOnsets(doc);
    // These steps, read from the symbols of the composed score, set the grid: AnalysedChords is
    // given the same steps, so that CompareChords can set Bach's chord beside Score's at each one.
    const std::vector<choralecomparison::StepChord> steps =
        choralecomparison::SymbolChords(doc, style.akkordschema);
    std::string error;
    std::unique_ptr<CVarnelDoc> bach = BachSetting(report, i, error);
    // The beat figures are already in the tally here. A setting of Bach's that is refused
    // therefore adds beats but no chord steps, and the two may cover different numbers of
    // chorales.
    if (bach == nullptr) {
        return;
    }
    const std::vector<choralecomparison::ChordShape> analysed =
        choralecomparison::AnalysedChords(*bach, steps, style.komp.distance);
    const Agreement agreement = choralecomparison::CompareChords(steps, analysed);
    // The totals contain the held steps, on which no voice of Bach's begins a note. The held
    // figures are kept beside them so that the printing code can take them out again.
    tally.chords.steps += agreement.steps;
    tally.chords.unrecognised += agreement.unrecognised;
    tally.chords.held += agreement.held;
    tally.chords.heldRootAndQuality += agreement.heldRootAndQuality;
    tally.chords.rootAndQuality += agreement.rootAndQuality;
    if (report.options.differences) {
        choralecomparison::AddDifferences(steps, analysed, choralecomparison::CadenceSteps(doc, steps),
                                          bachBeats, myBeats, tally.differences);
    }
    if (report.options.cadenceRows) {
        choralecomparison::AddCadenceAgreement(doc, steps, analysed, report.run.Cadences(), style,
                                               tally.cadenceRows);
    }
}

/// Adds the causes of one setting's parallels to the tally; with `verbose` prints each parallel.
void AddCauses(const std::string& name, const onsetvoiceleading::Counts& counts,
               const parallelcauses::Recorder& recorder, Tally& tally, bool verbose) {
    // Attribute gives one cause for each parallel in the same order, so causes[k] belongs to
    // counts.parallels[k]; the loop relies on the two lists staying in step.
    const std::vector<parallelcauses::Cause> causes = parallelcauses::Attribute(counts, recorder);
    for (std::size_t k = 0; k < causes.size(); ++k) {
        // The enumerator serves as the column index, and PrintCauses walks the same numbers up to
        // Cause::kCount.
        ++tally.causes[static_cast<std::size_t>(causes[k])];
        if (verbose) {
            const onsetvoiceleading::Parallel& p = counts.parallels[k];
            std::printf("%s: %s %s, voices %d-%d (keys %d %d -> %d %d), units %d-%d: %s\n", name.c_str(),
                        p.contrary ? "contrary" : "parallel", p.fifth ? "fifth" : "octave", p.upper, p.lower,
                        p.keys[0], p.keys[1], p.keys[2], p.keys[3], p.from, p.to,
                        std::string(parallelcauses::NameOf(causes[k])).c_str());
        }
    }
}

// Takes one chorale from the bare melody to its figures: fill the score, compose under the clock,
// bring the document up to date, then examine it and compare it. Each early return leaves the
// later figures of the tally untouched.
void ScoreOne(Report& report, int i, const StilEintrag& style, Tally& tally) {
    std::string error;
    std::unique_ptr<CVarnelDoc> doc = Melody(report, i, error);
    if (doc == nullptr) {
        ++tally.notFilled;
        std::printf("%s: %s\n", report.run.Name(i).c_str(), error.c_str());
        return;
    }
    parallelcauses::Recorder recorder;
    // The run is handed a pointer to a local object, so it has to be cleared again before this
    // function returns by any path. With --causes the recorder is attached during the timed call,
    // so its work is part of the measured time.
    report.run.SetScoreTrace(report.options.causes ? &recorder : nullptr);
    // The clock covers Score alone; filling the document came before it, and the update and the
    // checks come after it.
    const auto begin = std::chrono::steady_clock::now();
    const int result = report.run.Score(*doc);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
    // Cleared straight after Score and ahead of the early return below; otherwise the run would
    // keep a pointer to a recorder that no longer exists.
    report.run.SetScoreTrace(nullptr);
    // Brings the document up to date after the edit and before the checks below read it; it stands
    // outside the timed span.
    report.run.UpdateAfterEdit(*doc);
    ++tally.scored;
    ++tally.results[result];
    tally.milliseconds.push_back(elapsed.count());
    // The strict comparison keeps the first of two equally slow chorales.
    if (elapsed.count() > tally.slowestMilliseconds) {
        tally.slowestMilliseconds = elapsed.count();
        tally.slowest = report.run.Name(i);
    }
    // An unfinished setting stays in scored, results and the times, but its notes are not judged:
    // no melody check, no examination and no comparison with Bach.
    if (result != kComposeDone) {
        std::printf("%s: result %d\n", report.run.Name(i).c_str(), result);
        return;
    }
    const ChoraleRecord& record = report.run.Record(i);
    CheckScored(record, report.run.Name(i), *doc, style.akkordschema, tally, report.options.verbose);
    const onsetvoiceleading::Counts counts =
        onsetvoiceleading::Count(onsetvoiceleading::VoicesOf(*doc), onsetvoiceleading::RangesOf(*doc));
    // Without --causes no recorder was attached, so there would be nothing to attribute the
    // parallels to.
    if (report.options.causes) {
        AddCauses(report.run.Name(i), counts, recorder, tally, report.options.verbose);
    }
    tally.onsets += counts;
    if (report.options.chords) {
        CompareWithBach(report, i, style, *doc, tally);
    }
}

Tally RunStyle(Report& report, const StilEintrag& style) {
    // The first composition loads the style: not part of any chorale's time.
    if (std::string error; !report.chorales.empty()) {
        // The result of this extra run is thrown away, and the first chorale is scored again in
        // the loop. If its melody is refused here, the warm-up is skipped without a message, since
        // ScoreOne meets the same refusal and reports it.
        if (std::unique_ptr<CVarnelDoc> warmUp = Melody(report, report.chorales.front(), error)) {
            report.run.Score(*warmUp);
        }
    }
    Tally tally;
    for (const int i : report.chorales) {
        ScoreOne(report, i, style, tally);
    }
    return tally;
}

/// Bach's own settings through the same examination and counts, as the reference.
Tally RunBach(Report& report) {
    // The results map stays empty, as nothing is composed here; that is why PrintOnsets prints
    // this tally without the columns on melody and results.
    Tally tally;
    for (const int i : report.chorales) {
        std::string error;
        std::unique_ptr<CVarnelDoc> doc = BachSetting(report, i, error);
        if (doc == nullptr) {
            ++tally.notFilled;
            continue;
        }
        ++tally.scored;
        // Schema 0 is the one BachSetting analyses with. The errors are counted but not listed,
        // even under -v.
        AddExamination(*doc, 0, report.run.Name(i), tally, false);
        tally.offBeatNotes += choralecomparison::OffBeatOnsets(report.run.Record(i));
        // The voices are read from the record, but the ranges they are held against come from the
        // document, as they do for the composed settings, so the counts can be compared.
        tally.onsets += onsetvoiceleading::Count(onsetvoiceleading::VoicesOf(report.run.Record(i)),
                                                 onsetvoiceleading::RangesOf(*doc));
    }
    return tally;
}

// One row per style, with figures per chorale so that styles can be compared. The four columns on
// Bach's chords appear just when the comparison was made.
void PrintSummary(const std::vector<std::pair<std::string, Tally>>& rows, bool chords) {
    std::printf("\n%-16s %8s %8s %8s %8s %9s %9s", "style", "chorales", "result0", "melody", "outside",
                "r1-3,11", "parallels");
    // Each heading is nine characters wide to match the values below: a share is printed with
    // eight characters and a percent sign, the off-beat figure with nine.
    if (chords) {
        std::printf(" %9s %9s %9s %9s", "pc-beats", "bass", "root+qual", "offbeat");
    }
    std::printf("\n");
    for (const auto& [name, t] : rows) {
        const int done = t.results.count(kComposeDone) != 0 ? t.results.at(kComposeDone) : t.scored;
        std::printf("%-16s %8d %8d %8d %8d %9.2f %9.2f", name.c_str(), t.scored, done, t.melodyChanged,
                    t.outOfRangeNotes, PerChorale(CoreErrors(t), done), PerChorale(Parallels(t), done));
        if (chords) {
            // The root and quality column leaves the held steps out on both sides. With 40 steps
            // of which 10 are held, and 25 matches of which 5 are held, it shows (25 - 5) / (40 -
            // 10), or 66.7%.
            std::printf(
                " %8.1f%% %8.1f%% %8.1f%% %9.1f", Share(t.beats.samePitchClasses, t.beats.beats),
                Share(t.beats.sameBass, t.beats.beats),
                Share(t.chords.rootAndQuality - t.chords.heldRootAndQuality, t.chords.steps - t.chords.held),
                PerChorale(t.offBeatNotes, done));
        }
        std::printf("\n");
    }
    std::printf(
        "(r1-3,11 and parallels: examination errors per chorale; pc-beats and bass: share of quarter beats "
        "where the four voices of Score sound Bach's set of pitch classes, and where its bass sounds "
        "Bach's bass pitch class; root+qual: share of harmonic-rhythm steps whose chord has the root and "
        "triad quality of the chord the analysis finds in Bach's voices; offbeat: alto, tenor and bass "
        "notes off the quarter grid per chorale)\n");
}

// Counts errors and not warnings. The loop takes in both end constants and whatever rules lie
// between them, so it depends on the order of the rule numbers in Regel.
int ExaminationParallels(const Tally& tally) {
    int sum = 0;
    for (int r = Regel::kQuintparallele; r <= Regel::kAntiOktavparallele; ++r) {
        sum += tally.errors[static_cast<std::size_t>(r)];
    }
    return sum;
}

// Prints one line under the heading of PrintOnsets: a raw number of onsets, then seven rates per
// 100 onsets, which make scores of different length comparable. With composed false the last two
// columns are left off.
void PrintOnsetRow(const std::string& name, const Tally& t, bool composed) {
    using onsetvoiceleading::Per100;
    const onsetvoiceleading::Counts& c = t.onsets;
    std::printf("%-20s %7d %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f", name.c_str(), c.onsets,
                Per100(c.parallelFifths, c.onsets), Per100(c.parallelOctaves, c.onsets),
                Per100(c.contraryFifths, c.onsets), Per100(c.contraryOctaves, c.onsets),
                Per100(c.crossings, c.onsets), Per100(c.spacing, c.onsets), Per100(c.outOfRange, c.onsets));
    if (composed) {
        // The test before at() matters when no chorale was finished: at() would throw on the
        // missing code, and 0 is printed instead.
        const int done = t.results.count(kComposeDone) != 0 ? t.results.at(kComposeDone) : 0;
        // The last field is four characters, a slash and four more, which fills the nine
        // characters of the heading "result0".
        std::printf(" %7d %7d %4d/%-4d", ExaminationParallels(t), t.melodyChanged, done, t.scored);
    } else {
        std::printf(" %7d", ExaminationParallels(t));
    }
    std::printf("\n");
}

/// The causes of the styles' parallels (--causes), one column per style.
void PrintCauses(const std::vector<std::pair<std::string, Tally>>& rows) {
    std::printf("\n%-66s", "parallels (similar and contrary) by the step that made them");
    for (const auto& row : rows) {
        std::printf(" %10s", row.first.c_str());
    }
    std::printf("\n");
    // Causes run down and styles across, so the outer loop is over the causes and each line reads
    // one entry from each style's table.
    for (std::size_t c = 0; c < static_cast<std::size_t>(parallelcauses::Cause::kCount); ++c) {
        std::printf("%-66s",
                    std::string(parallelcauses::NameOf(static_cast<parallelcauses::Cause>(c))).c_str());
        for (const auto& row : rows) {
            std::printf(" %10d", row.second.causes[c]);
        }
        std::printf("\n");
    }
}

/// The figures counted at the onsets of the four voices, for each style and for Bach's own settings.
void PrintOnsets(const std::vector<std::pair<std::string, Tally>>& rows, const Tally& bach, bool causes) {
    std::printf("\n%-20s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s %9s\n", "per 100 onsets", "onsets", "5ths",
                "8ves", "anti5", "anti8", "cross", "spacing", "range", "exam", "melody", "result0");
    for (const auto& [name, t] : rows) {
        PrintOnsetRow(name, t, true);
    }
    PrintOnsetRow("Bach's own", bach, false);
    std::printf("(5ths, 8ves: parallel fifths and octaves (unisons included) of any two voices between "
                "consecutive onsets, both voices moving the same way; anti5, anti8: the same in opposite "
                "directions; cross: neighbouring voices crossed at an onset; spacing: soprano-alto or "
                "alto-tenor more than an octave apart; range: alto, tenor and bass notes outside the "
                "document's ranges; exam: parallels the examination reports (rules 12-18, a count); "
                "melody: chorales whose melody changed; result0: chorales scored with result 0)\n");
    // Bach's tally is not passed on, because the causes are steps of Score and none of them made
    // his parallels.
    if (causes) {
        PrintCauses(rows);
    }
}

// Measures what each variation style does to the error count of Bach's settings. Style and
// material are paired by row number, so both lists must be in the same order; the loop ends at the
// shorter one.
void RunVariations(Report& report) {
    const std::vector<VariationRowMaterial> material = ShippedVariationMaterial();
    const Variationsstilliste& styles = GetVariationsstilliste();
    std::printf("\n%-28s %8s %8s %9s %13s %13s\n", "variation style (alto)", "chorales", "beats", "changed",
                "errors before", "errors after");
    for (int row = 0; row < styles.GetCount() && row < static_cast<int>(material.size()); ++row) {
        Tally before;
        Tally after;
        int beats = 0;
        int changed = 0;
        for (const int i : report.chorales) {
            std::string error;
            // A new setting for each style and chorale, since the variation changes the score;
            // reusing one would pile the styles on top of each other.
            std::unique_ptr<CVarnelDoc> doc = BachSetting(report, i, error);
            if (doc == nullptr) {
                continue;
            }
            // This examination has to come before VaryVoice, because the same document is examined
            // again afterwards. Both tallies then cover the same chorales.
            AddExamination(*doc, 0, report.run.Name(i), before, false);
            const VariationTrialResult trial = VaryVoice(
                *doc, styles.ElementAt(row).name, material[static_cast<std::size_t>(row)].beatSixteenths, 1);
            beats += trial.beats;
            changed += trial.changedBeats;
            AddExamination(*doc, 0, report.run.Name(i), after, false);
            // Counted in before alone; after.scored stays 0, and the averages of both tallies
            // divide by this number.
            ++before.scored;
        }
        // Adds the errors of each rule into one figure; warnings are left out.
        const auto total = [](const Tally& t) {
            int sum = 0;
            for (const int e : t.errors) {
                sum += e;
            }
            return sum;
        };
        std::printf("%-28s %8d %8d %8.1f%% %13.2f %13.2f\n", styles.ElementAt(row).name.c_str(),
                    before.scored, beats, Share(changed, beats), PerChorale(total(before), before.scored),
                    PerChorale(total(after), before.scored));
    }
    std::printf("(errors: all examination errors per chorale, Bach's setting before and after the alto was "
                "varied)\n");
}

/// The corpus indexes of the chosen part, by the split the style data were made with.
std::vector<int> ChosenChorales(const ComposeCorpusRun& run, const std::string& set) {
    std::vector<CorpusChorale> corpus;
    std::string error;
    std::map<std::string, CorpusPart> parts;
    if (LoadCorpus(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales", corpus, error)) {
        for (const CorpusChorale& chorale : corpus) {
            // Keyed by the file name without its extension, which is what run.Name(i) is looked up
            // with below. The part follows from the chorale's group, so chorales of one group stay
            // in one part.
            parts[chorale.file.stem().string()] = PartOfGroup(chorale.group);
        }
    }
    std::vector<int> chosen;
    for (int i = 0; i < run.Count(); ++i) {
        const auto found = parts.find(run.Name(i));
        // A chorale the split does not know counts as held out, which keeps it from the training
        // and validation parts that may be analysed.
        const CorpusPart part = found != parts.end() ? found->second : CorpusPart::kHeldOut;
        // The parts overlap by name: "training" takes whatever is not held out, so a validation
        // chorale is kept by "all", "training" and "validation", but not by
        // "training-without-validation".
        const bool keep = set == "all" || (set == "heldout" && part == CorpusPart::kHeldOut) ||
                          (set == "training" && part != CorpusPart::kHeldOut) ||
                          (set == kTrainingOnly && part == CorpusPart::kTraining) ||
                          (set == "validation" && part == CorpusPart::kValidation);
        if (keep) {
            chosen.push_back(i);
        }
    }
    return chosen;
}

} // namespace

// Runs the styles one after another on the same run object, then Bach's settings as the reference,
// then the tables that set them side by side. Returns 2 for bad options, 1 when the data cannot be
// read or a style is unknown, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: varnel_compose_report [-v] [--style NAME]... "
            "[--set all|training|training-without-validation|validation|heldout] [--chords] "
            "[--differences] [--cadence-rows] [--cadence-row N]... [--onsets] [--causes] [--variations] "
            "[--data FOLDER]\n"
            "(--differences and --cadence-rows not with --set all or heldout)\n");
        return 2;
    }
    ComposeCorpusRun run(options.data, std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    if (!run.Error().empty()) {
        std::fprintf(stderr, "%s\n", run.Error().c_str());
        return 1;
    }
    // Files that could not be read are listed and left out; the report goes on with the others.
    for (const std::string& reason : run.Unreadable()) {
        std::printf("unreadable: %s\n", reason.c_str());
    }
    Report report{run, ChosenChorales(run, options.set), options};
    std::vector<std::pair<std::string, Tally>> rows;
    for (const std::string& name : options.styles) {
        const int index = run.Catalogue().FindStil(name);
        // Names are looked up one at a time, so a wrong second name ends the program after the
        // first style has been run and printed.
        if (index < 0) {
            std::fprintf(stderr, "no style named \"%s\" in the shipped catalogue\n", name.c_str());
            return 1;
        }
        std::printf("== %s (%zu chorales, set %s)\n", name.c_str(), report.chorales.size(),
                    options.set.c_str());
        // The run composes with the style set here, while RunStyle is given the catalogue entry
        // for the examination's schema and the step distance. Both must stand for the same style,
        // or the settings would be judged by another style's values.
        run.SetStyle(name);
        const Tally tally = RunStyle(report, run.Catalogue().ElementAt(index));
        Print(tally, static_cast<int>(report.chorales.size()));
        if (options.chords) {
            const Agreement& a = tally.chords;
            std::printf("harmonic-rhythm steps with a chord recognised in Bach's voices: %d, where Score has "
                        "his root and quality: %.1f%%; steps where no voice of his begins a note: %d, where "
                        "Score has the root and quality of his chord before: %.1f%% (both: %.1f%%); other "
                        "steps not compared: %d; quarter beats compared: %d\n",
                        a.steps - a.held, Share(a.rootAndQuality - a.heldRootAndQuality, a.steps - a.held),
                        a.held, Share(a.heldRootAndQuality, a.held), Share(a.rootAndQuality, a.steps),
                        a.unrecognised, tally.beats.beats);
        }
        rows.emplace_back(name, tally);
    }
    // Bach's settings do not depend on the style, so they are examined once after the loop and
    // serve as reference for each of the rows.
    if (options.chords || options.onsets) {
        std::printf("== Bach's own settings (reference)\n");
        const Tally bach = RunBach(report);
        PrintRules(bach);
        std::printf(
            "errors of rules 1-3 and 11 per chorale %.2f, parallels per chorale %.2f, off-beat notes per "
            "chorale %.1f\n",
            PerChorale(CoreErrors(bach), bach.scored), PerChorale(Parallels(bach), bach.scored),
            PerChorale(bach.offBeatNotes, bach.scored));
        if (options.onsets) {
            PrintOnsets(rows, bach, options.causes);
        }
    }
    if (options.chords) {
        // Printed even for a single style, as the shares against Bach stand side by side here;
        // without --chords the table is of use just for comparing two or more styles.
        PrintSummary(rows, true);
        for (const auto& [name, t] : rows) {
            if (options.differences) {
                std::printf("\n== %s: where the settings differ from Bach's", name.c_str());
                choralecomparison::PrintDifferences(t.differences);
            }
            if (options.cadenceRows) {
                std::printf("\n== %s: the cadence rows against Bach's chords", name.c_str());
                choralecomparison::PrintCadenceAgreement(run.Cadences(), t.cadenceRows,
                                                         options.cadenceDetails);
            }
        }
    } else if (rows.size() > 1) {
        PrintSummary(rows, false);
    }
    if (options.variations) {
        std::error_code ec;
        // Made before RunVariations, so that the networks of the data folder are found under the
        // user folder. The form with an error code does not throw, so the report goes on when the
        // link cannot be made.
        std::filesystem::create_directory_symlink(std::filesystem::path(options.data) / "networks",
                                                  run.UserFolder() / "networks", ec);
        RunVariations(report);
    }
    return 0;
}
