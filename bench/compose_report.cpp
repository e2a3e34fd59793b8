// The corpus report of "Score" with "Pop style": results by code, time per chorale, the melody and the
// voice ranges kept, and the voice-leading examination's violations per rule over every chorale.
#include "bench/ComposeCorpusRun.h"
#include "engine/rules/Stimmfuehrungsfehler.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The figures gathered over the corpus.
struct Tally {
    int scored = 0;
    int notFilled = 0;
    std::map<int, int> results;
    std::vector<double> milliseconds;
    std::string slowest;
    double slowestMilliseconds = 0.0;
    int melodyChanged = 0;
    int outOfRangeNotes = 0;
    int notExamined = 0;
    std::array<int, Regel::kCount> errors{};
    std::array<int, Regel::kCount> warnings{};
    std::array<int, Regel::kCount> choralesWithError{};
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

/// Checks one scored chorale and adds its examination to the tally; with `verbose` prints every error.
void CheckScored(const ChoraleRecord& record, const std::string& name, CVarnelDoc& doc, Tally& tally,
                 bool verbose) {
    const std::vector<composecorpus::SoundingUnit> melody = composecorpus::Sounding(record.voices[0]);
    if (composecorpus::Sounding(doc, 0) != melody) {
        ++tally.melodyChanged;
        std::printf("%s: melody changed at unit %zu\n", name.c_str(),
                    composecorpus::FirstDifference(composecorpus::Sounding(doc, 0), melody));
    }
    tally.outOfRangeNotes += static_cast<int>(composecorpus::NotesOutOfRange(doc).size());
    const auto violations = composecorpus::Examine(doc, 3);
    if (!violations) {
        ++tally.notExamined;
        return;
    }
    std::array<bool, Regel::kCount> seen{};
    for (const composecorpus::Violation& v : *violations) {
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
    const double mean =
        tally.milliseconds.empty() ? 0.0 : sum / static_cast<double>(tally.milliseconds.size());
    std::printf("\ntime per chorale: median %.2f ms, mean %.2f ms, slowest %.2f ms (%s)\n",
                Median(tally.milliseconds), mean, tally.slowestMilliseconds, tally.slowest.c_str());
    std::printf("melody changed: %d chorales; set notes outside their range: %d; not examined: %d\n",
                tally.melodyChanged, tally.outOfRangeNotes, tally.notExamined);
    std::printf("rule  errors  warnings  chorales-with-error\n");
    for (std::size_t r = 0; r < tally.errors.size(); ++r) {
        std::printf("%4zu  %6d  %8d  %19d\n", r, tally.errors[r], tally.warnings[r],
                    tally.choralesWithError[r]);
    }
}

} // namespace

int main(int argc, char** argv) {
    // "-v" lists every error, chorale by chorale.
    const bool verbose = argc > 1 && std::string(argv[1]) == "-v";
    ComposeCorpusRun run(VARNEL_SOURCE_DATA_DIR, std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    if (!run.Error().empty()) {
        std::fprintf(stderr, "%s\n", run.Error().c_str());
        return 1;
    }
    std::string error;
    for (const std::string& reason : run.Unreadable()) {
        std::printf("unreadable: %s\n", reason.c_str());
    }
    // The first composition loads the style: not part of any chorale's time.
    if (auto warmUp = std::make_unique<CVarnelDoc>(); run.Prepare(0, *warmUp, error)) {
        run.Score(*warmUp);
    }
    Tally tally;
    for (int i = 0; i < run.Count(); ++i) {
        auto doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        if (!run.Prepare(i, *doc, error)) {
            ++tally.notFilled;
            std::printf("%s: %s\n", run.Name(i).c_str(), error.c_str());
            continue;
        }
        const auto begin = std::chrono::steady_clock::now();
        const int result = run.Score(*doc);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
        run.UpdateAfterEdit(*doc);
        ++tally.scored;
        ++tally.results[result];
        tally.milliseconds.push_back(elapsed.count());
        if (elapsed.count() > tally.slowestMilliseconds) {
            tally.slowestMilliseconds = elapsed.count();
            tally.slowest = run.Name(i);
        }
        if (result != kComposeDone) {
            std::printf("%s: result %d\n", run.Name(i).c_str(), result);
            continue;
        }
        CheckScored(run.Record(i), run.Name(i), *doc, tally, verbose);
    }
    Print(tally, run.Count() + static_cast<int>(run.Unreadable().size()));
    return 0;
}
