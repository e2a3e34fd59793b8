// The whole data build: the corpus split, the chorale styles, the variation models and the catalogue.
#include "tools/styledata/DataBuild.h"

#include "model/options/StyleNames.h"
#include "styles/Stilliste.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/ChoraleStyles.h"
#include "tools/styledata/JobRunner.h"
#include "tools/styledata/OwnChoices.h"
#include "tools/styledata/VariationModels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

// "Pop style" is entered with this chord schema too, not only "Jazz style".
constexpr int kSchemaJazz = 3;

// The validation part is counted inside the training split as well, so only the training and
// held-out lines add up to the corpus. The split is shown the same way in a validation run,
// although that run trains on fewer chorales.
void PrintSplit(const std::vector<CorpusChorale>& chorales) {
    const auto describe = [](const char* label, const std::vector<const CorpusChorale*>& part) {
        int minor = 0;
        for (const CorpusChorale* chorale : part) {
            minor += chorale->record.minor ? 1 : 0;
        }
        std::printf("%-34s %3zu chorales (%3zu major, %3d minor)\n", label, part.size(), part.size() - minor,
                    minor);
    };
    std::printf("Corpus: %zu chorales\n", chorales.size());
    describe("training split", TrainingChorales(chorales, false));
    describe("  of which the validation part", ChoralesOfPart(chorales, CorpusPart::kValidation));
    describe("held out (never trained on)", ChoralesOfPart(chorales, CorpusPart::kHeldOut));
    std::printf("held-out chorales:");
    for (const CorpusChorale* chorale : ChoralesOfPart(chorales, CorpusPart::kHeldOut)) {
        std::printf(" %d", chorale->number);
    }
    std::printf("\n\n");
}

/// The style catalogue as shipped: the two chorale styles, "Jazz style" and "Pop style" on their chord
/// statistics.
Stilliste ShippedCatalogue() {
    Stilliste catalogue;
    for (const ChoraleStyleSettings& settings : ShippedChoraleStyles()) {
        StilEintrag entry = ShippedChoraleEntry(settings);
        catalogue.AddStil(entry);
    }
    const std::pair<std::string_view, std::string_view> statistics[] = {
        {kJazzStyleName, "Jazzstil"},
        {kPopStyleName, "Popstil"},
    };
    for (const auto& [name, stem] : statistics) {
        StilEintrag entry;
        entry.name = std::string(name);
        entry.komp.style = entry.name;
        entry.akkordschema = kSchemaJazz;
        // Slot 0 takes the major file and slot 1 the minor file. The stem "Popstil" gives
        // "Popstil_d.mm" and "Popstil_m.mm", the default names popstats writes, so both places
        // must change together.
        entry.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(0))] = std::string(stem) + "_d.mm";
        entry.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(1))] = std::string(stem) + "_m.mm";
        catalogue.AddStil(entry);
    }
    return catalogue;
}

void PrintNetTable(const std::vector<NetResult>& results) {
    std::printf("\n%-44s %-16s %9s %9s %9s %6s %7s\n", "network", "topology", "patterns", "training", "test",
                "result", "seconds");
    for (const NetResult& r : results) {
        // The chorale-style networks train from pattern files, whose count the trainer keeps to itself.
        const std::string patterns = r.patterns > 0 ? std::to_string(r.patterns) : "-";
        std::printf("%-44s %-16s %9s %8.2f%% ", r.name.c_str(), r.topology.c_str(), patterns.c_str(),
                    r.trainingQuality);
        // A negative quality means that there is no test result; 0 is a real value and is printed.
        if (r.testQuality >= 0) {
            std::printf("%8.2f%% ", r.testQuality);
        } else {
            std::printf("%9s ", "-");
        }
        std::printf("%6d %7.0f\n", r.code, r.seconds);
    }
}

/// The chorale styles with the settings the command line overrides.
std::vector<ChoraleStyleSettings> BuildStyles(const DataBuildOptions& options) {
    std::vector<ChoraleStyleSettings> styles = ShippedChoraleStyles();
    for (ChoraleStyleSettings& settings : styles) {
        // An override applies to both styles alike. Since they differ only in name and
        // hidden-layer size, a given hidden size makes their settings equal apart from the name.
        settings.epochs = options.styleEpochs.value_or(settings.epochs);
        settings.hiddenPercent = options.styleHidden.value_or(settings.hiddenPercent);
        settings.weightDecay = options.styleDecay.value_or(settings.weightDecay);
    }
    return styles;
}

/// Where a build reads and writes.
struct BuildPlace {
    std::vector<const CorpusChorale*> training;
    std::vector<const CorpusChorale*> test;
    std::string patternFolder;
    std::string outFolder;
};

/// Analyses a style into its pattern files (with `history` as second history, when given), prints its
/// summary and appends a job for each of its networks, or only for its harmony networks.
bool AddStyleJobs(const ChoraleStyleSettings& settings, const BuildPlace& place, std::uint32_t seed,
                  HistorySource history, bool harmonyOnly, std::vector<NetJob>& netJobs, std::string& error) {
    StilEintrag analysed;
    std::string protocol;
    if (!AnalyseChoraleStyle(settings, place.training, place.test, place.patternFolder, analysed, protocol,
                             std::move(history))) {
        error = "the analysis of " + settings.name + " gave no patterns:\n" + protocol;
        return false;
    }
    // Only the protocol from this phrase on is printed. If the phrase is not found, the settings
    // line stands without a summary, and the build goes on.
    const std::size_t summary = protocol.find("varnel files analysed");
    std::printf("Style %s: epochs %d, hidden layer %d %%, weight decay %.2f, choice %d, cadence %d\n%s\n",
                settings.name.c_str(), settings.epochs, settings.hiddenPercent, settings.weightDecay,
                settings.choice, settings.cadence,
                summary == std::string::npos ? "" : protocol.substr(summary).c_str());
    // The index is 4 * mode + net, so the remainder by 4 gives the network within its mode: 3 and
    // 7 are the passing-note networks of the two modes. A harmony-only call leaves both out.
    constexpr int kPassingNoteNet = 3;
    for (NetJob& job : ChoraleNetJobs(analysed, settings, place.patternFolder, place.outFolder, seed)) {
        if (!harmonyOnly || job.netIndex % 4 != kPassingNoteNet) {
            netJobs.push_back(std::move(job));
        }
    }
    return true;
}

/// Trains the jobs on `threads` threads and prints their table; false with the first failure.
bool TrainJobs(const std::vector<NetJob>& netJobs, int threads, std::string& error) {
    // The results get their full size before any job refers to them. Each job writes only its own
    // slot, so the threads need no lock among themselves, but the vector must not grow while they
    // run.
    std::vector<NetResult> results(netJobs.size());
    std::vector<DataJob> jobs;
    for (std::size_t i = 0; i < netJobs.size(); ++i) {
        // `i` is captured by value because the job runs after the loop has moved on; the two
        // vectors are captured by reference and must live until RunJobs has returned.
        jobs.push_back([&netJobs, &results, i] { return TrainNet(netJobs[i], results[i]); });
    }
    RunJobs(jobs, threads, [](const std::string& text) { std::fputs(text.c_str(), stdout); });
    // The table comes before the check for failures, so the results of the other networks are seen
    // even when one failed. With no jobs, only the heading is printed and the call succeeds.
    PrintNetTable(results);
    for (const NetResult& r : results) {
        if (r.code != 0) {
            error = "the network " + r.name + " failed with result " + std::to_string(r.code);
            return false;
        }
    }
    return true;
}

/// The rounds on the styles' own choices: "Score" sets the training melodies with the networks trained
/// so far, and the harmony networks are trained afresh on Bach's patterns together with the same
/// patterns after the harmonies it chose, so that they learn to find Bach's harmony after their own.
bool TrainOnOwnChoices(const DataBuildOptions& options, const BuildPlace& place, std::string& error) {
    // Round 0 is the plain training in RunDataBuild, so the count starts at 1 at the earliest.
    // With fromRound 3 and ownChoiceRounds 4, rounds 3 and 4 run; with ownChoiceRounds 0, none
    // does.
    for (int round = std::max(options.fromRound, 1); round <= options.ownChoiceRounds; ++round) {
        std::vector<NetJob> netJobs;
        for (const ChoraleStyleSettings& settings : BuildStyles(options)) {
            // The networks in the out folder come first, then those of the folders given in the
            // options; each folder yields a set of its own.
            std::vector<std::string> folders = {place.outFolder};
            for (const std::filesystem::path& folder : options.choicesFrom) {
                // Appending an empty name ends the path with a separator, so that a file name can
                // be added directly.
                folders.push_back((folder / "").string());
            }
            std::vector<ChosenHarmonies> sets(folders.size());
            for (std::size_t k = 0; k < folders.size(); ++k) {
                if (!ComposeOwnChoices(place.training, settings, folders[k], options.cadences, sets[k],
                                       error)) {
                    return false;
                }
            }
            auto chosen = std::make_shared<ChosenHarmonies>(TakeInTurn(sets, place.training));
            // Chorales that could not be set only lower the count printed below; the round is
            // given up when there is none at all.
            if (chosen->empty()) {
                error = "no training chorale could be set with the networks of " + settings.name;
                return false;
            }
            std::printf("\nRound %d on the own choices of %s: %zu of %zu training chorales set\n", round,
                        settings.name.c_str(), chosen->size(), place.training.size());
            // Jobs are only collected here and trained after both styles are done, so the choices
            // of this round come from networks the round has not yet replaced. The passing-note
            // networks are left out and stay as they are.
            if (!AddStyleJobs(settings, place, options.seed, ChosenHistory(chosen), true, netJobs, error)) {
                return false;
            }
        }
        if (!TrainJobs(netJobs, options.jobs, error)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The steps depend on each other: the split decides what is trained and tested, the first training
// provides networks for the rounds on own choices, and the catalogue is written last. The first
// failure ends the build with its reason in `error`, and files written before it stay.
bool RunDataBuild(const DataBuildOptions& options, const std::string& patternFolder, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<CorpusChorale> chorales;
    if (!LoadCorpus(options.corpus, chorales, error)) {
        return false;
    }
    PrintSplit(chorales);
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    BuildPlace place;
    // The trailing separator is needed because file names are joined to this string with a plain
    // +.
    place.outFolder = (options.out / "").string();
    place.patternFolder = patternFolder;
    // A validation run trains without the validation part and tests on it; the shipped build
    // trains on both and tests on the held-out chorales. A chorale of group 12 is thus tested in
    // the first case and trained on in the second. The pointers refer to `chorales`, which must
    // stay unchanged from here on.
    place.training = TrainingChorales(chorales, options.validate);
    place.test = ChoralesOfPart(chorales, options.validate ? CorpusPart::kValidation : CorpusPart::kHeldOut);
    std::printf("%s: training on %zu chorales, testing on %zu %s chorales\n\n",
                options.validate ? "Validation run" : "Shipped build", place.training.size(),
                place.test.size(), options.validate ? "validation" : "held-out");

    std::vector<NetJob> netJobs;
    // From a later round on, the networks in the out folder are those of the round before.
    if (options.styles && options.fromRound == 0) {
        for (const ChoraleStyleSettings& settings : BuildStyles(options)) {
            // The empty history gives Bach's patterns alone, and `false` asks for the passing-note
            // networks too.
            if (!AddStyleJobs(settings, place, options.seed, {}, false, netJobs, error)) {
                return false;
            }
        }
    }
    // Declared outside the block below so that the shared states AddVariationJobs puts here last
    // through the training.
    std::vector<std::shared_ptr<VariationBuildState>> keep;
    if (options.variations) {
        VariationBuildSettings settings;
        settings.epochs = options.variationEpochs.value_or(settings.epochs);
        settings.hiddenPercent = options.variationHidden.value_or(settings.hiddenPercent);
        settings.weightDecay = options.variationDecay.value_or(settings.weightDecay);
        if (!AddVariationJobs(place.training, place.test, settings, place.outFolder, options.seed, netJobs,
                              keep, error)) {
            return false;
        }
    }
    // The style and variation networks are trained in one batch. The rounds start only after it
    // succeeded, since they compose with networks read from the out folder.
    if (!TrainJobs(netJobs, options.jobs, error) || !TrainOnOwnChoices(options, place, error)) {
        return false;
    }
    // The catalogue is written only when the styles are part of the build and everything before it
    // succeeded. A validation run writes none, as its networks have not learned from the whole
    // training split.
    if (options.styles && !options.validate) {
        const std::string catalogue = place.outFolder + "Stilliste.txt";
        if (!ShippedCatalogue().SaveToFile(catalogue)) {
            error = "cannot write " + catalogue;
            return false;
        }
        std::printf("\nWrote %s\n", catalogue.c_str());
    }
    // The steady clock is not moved by changes of the system time, so the difference is the true
    // duration, including the loading of the corpus.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    std::printf("Wall time: %.0f s with %d jobs\n", elapsed.count(), options.jobs);
    return true;
}
