// The import of a style file as its example scores grow: a style of four nets with 1,100 and with 3,000
// scores, imported side by side in one run, into an empty score folder and into one that holds every
// score already (answered "Yes, all"). The counters give the seconds of each size and their ratio; the
// work of an import grows with the files it writes, so `ratio` stays near 3000 / 1100 = 2.7 and
// `ratio_per_score` near 1. An import that looked through its folders for left-over files, or through
// the archive's directory, once for each file took 5.5 times as long for 3,000 scores as for 1,100.
#include "model/app/CVarnelApp.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::array<int, 2> kScoreCounts = {1100, 3000};

/// Answers every overwrite question with "Yes, all".
class YesAll final : public OverwriteQuestion {
public:
    int Ask(const std::string& /*title*/, const std::string& /*text*/) override { return kYesAll; }
};

/// An application over a temporary user folder, and a style file of four nets and `count` scores of a
/// few kilobytes for each size.
class ImportBenchRun {
public:
    ImportBenchRun() {
        fs::create_directories(Networks());
        app_.SetUserFolder((root_ / "user").string());
        app_.SetProgramFolder(root_.string());
        app_.SetProgramDataFolder(root_.string());
        app_.SetBatchMode(true);
        StilEintrag style;
        style.name = "A";
        const std::array<const char*, 4> nets = {"hfd_A.net", "hud_A.net", "hdd_A.net", "ud_A.net"};
        for (int net = 0; net < 4; ++net) {
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))] =
                nets[static_cast<std::size_t>(net)];
            std::ofstream(Networks() / nets[static_cast<std::size_t>(net)]) << std::string(20000, 'n');
        }
        for (int count : kScoreCounts) {
            StilEintrag sized = style;
            const fs::path scores = root_ / ("scores" + std::to_string(count));
            fs::create_directories(scores);
            for (int i = 0; i < count; ++i) {
                const fs::path score = scores / ("Score " + std::to_string(i) + ".vrn");
                std::ofstream(score) << std::string(4000, static_cast<char>('a' + i % 26));
                sized.trainingScores.Add(score.string());
            }
            if (sized.Export(StyleFile(count).string(), true, Networks().string() + "/") != 1) {
                error_ = "the style file of " + std::to_string(count) + " scores could not be written";
            }
        }
    }
    ~ImportBenchRun() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ImportBenchRun(const ImportBenchRun&) = delete;
    ImportBenchRun& operator=(const ImportBenchRun&) = delete;

    const std::string& Error() const { return error_; }

    /// Empties the score folder (or fills it with every score of the size, when `over`) and takes the
    /// imported style out of the catalogue, outside the timed part.
    void Prepare(int count, bool over) {
        std::error_code ignored;
        fs::remove_all(Target(), ignored);
        fs::create_directories(Target());
        if (over) {
            for (const fs::directory_entry& score :
                 fs::directory_iterator(root_ / ("scores" + std::to_string(count)))) {
                fs::copy_file(score.path(), Target() / score.path().filename());
            }
        }
        catalogue_.RemoveAll();
    }

    /// Reads and imports the style file of `count` scores; the seconds it took, or -1 when refused.
    double Import(int count) {
        const auto start = std::chrono::steady_clock::now();
        StilEintrag entry;
        std::string problem;
        YesAll question;
        if (catalogue_.ReadPackageStil(StyleFile(count).string(), entry, &problem) != 1 ||
            catalogue_.ImportPackage(entry, StyleFile(count).string(), "B", Target().string() + "/",
                                     &question, &problem) != 1) {
            error_ = problem;
            return -1;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    fs::path Networks() const { return root_ / "user" / "networks"; }
    fs::path Target() const { return root_ / "target"; }
    fs::path StyleFile(int count) const { return root_ / ("A" + std::to_string(count) + ".vsf"); }

    fs::path root_ = fs::temp_directory_path() / ("varnel-import-bench-" + std::to_string(::getpid()));
    CVarnelApp app_;
    Stilliste catalogue_;
    std::string error_;
};

void ImportBothSizes(benchmark::State& state, bool over) {
    ImportBenchRun run;
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    std::array<double, 2> seconds = {0, 0};
    for (auto _ : state) {
        double total = 0;
        for (std::size_t size = 0; size < kScoreCounts.size(); ++size) {
            run.Prepare(kScoreCounts[size], over);
            const double took = run.Import(kScoreCounts[size]);
            if (took < 0) {
                state.SkipWithError(run.Error().c_str());
                return;
            }
            seconds[size] += took;
            total += took;
        }
        state.SetIterationTime(total);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double ratio = seconds[1] / seconds[0];
    state.counters["s_1100"] = seconds[0] / iterations;
    state.counters["s_3000"] = seconds[1] / iterations;
    state.counters["ratio"] = ratio;
    state.counters["ratio_per_score"] = ratio * kScoreCounts[0] / kScoreCounts[1];
}

void BM_StyleImportScores(benchmark::State& state) {
    ImportBothSizes(state, false);
}
BENCHMARK(BM_StyleImportScores)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

void BM_StyleImportOverScores(benchmark::State& state) {
    ImportBothSizes(state, true);
}
BENCHMARK(BM_StyleImportOverScores)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
