// Speed of the style training: the analysis of corpus chorales into pattern files, and one epoch of the
// major harmony-function net trained on the patterns of 100 chorales (no hidden layer).
#include "compose/training/Netztrainer.h"
#include "compose/training/StilTraining.h"
#include "document/CVarnelDoc.h"
#include "engine/netz/PatternSet.h"
#include "model/app/CVarnelApp.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class NoProtocol final : public AnalysisProtocol {
public:
    void AppendProtocol(const std::string& /*text*/) override {}
};

class NoSink final : public TrainingSink {
public:
    void AppendProtocol(const std::string& /*text*/, bool /*showInProgress*/) override {}
    void SetProgress(int /*percent*/) override {}
    void SetRemainingTime(const std::string& /*text*/) override {}
};

/// A private user folder with a networks folder and the first `count` chorales as score files.
class ChoraleStyle {
public:
    explicit ChoraleStyle(int count) {
        std::string pattern = (fs::temp_directory_path() / "varnel-trainbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error_ = "no temporary folder";
            return;
        }
        root_ = pattern;
        fs::create_directories(root_ / "networks");
        fs::create_directories(root_ / "scores");
        app_.SetUserFolder(root_.string());
        style_.name = "Bench";
        style_.akkordschema = 0;
        const std::vector<fs::path> files = ListChoraleFiles(fs::path(VARNEL_CORPUS_DIR) / "chorales");
        for (int i = 0; i < count && i < static_cast<int>(files.size()); ++i) {
            ChoraleRecord record;
            CVarnelDoc doc;
            if (!LoadChorale(files[static_cast<std::size_t>(i)], record, error_) ||
                !FillDocument(record, doc, ChoraleVoices::kAllFour, error_)) {
                return;
            }
            const fs::path path = root_ / "scores" / (std::to_string(i) + ".vrn");
            std::ofstream(path, std::ios::binary) << doc.SaveToBytes();
            style_.trainingScores.Add(path.string());
        }
    }
    ~ChoraleStyle() {
        std::error_code ignored;
        if (!root_.empty()) {
            fs::remove_all(root_, ignored);
        }
    }
    ChoraleStyle(const ChoraleStyle&) = delete;
    ChoraleStyle& operator=(const ChoraleStyle&) = delete;

    /// Analyses every score into the networks folder; the result of the analysis.
    int Analyse() {
        StilEintrag entry = style_;
        StilTraining analysis(host_, protocol_, Networks());
        return analysis.AnalyseScores(entry);
    }
    std::string Networks() const { return root_.string() + "/networks/"; }
    const std::string& Error() const { return error_; }

private:
    CVarnelApp app_;
    fs::path root_;
    StilEintrag style_;
    HeadlessScoreHost host_;
    NoProtocol protocol_;
    std::string error_;
};

void BM_AnalyseChorales(benchmark::State& state) {
    ChoraleStyle style(static_cast<int>(state.range(0)));
    if (!style.Error().empty()) {
        state.SkipWithError(style.Error().c_str());
        return;
    }
    int result = 0;
    for (auto _ : state) {
        result = style.Analyse();
    }
    state.counters["chorales"] = static_cast<double>(state.range(0));
    // 0 when every chorale gave patterns.
    state.counters["result"] = result;
}
BENCHMARK(BM_AnalyseChorales)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

/// One epoch (every pattern forward and back, one update, both qualities measured) of the major
/// harmony-function net without hidden layer; the counter gives the time per 1,000 patterns.
void BM_TrainEpochHarmonyFunction(benchmark::State& state) {
    ChoraleStyle style(100);
    if (!style.Error().empty() || style.Analyse() == StilTraining::kNoTrainingScore) {
        state.SkipWithError("the chorales could not be analysed");
        return;
    }
    PatternSet patterns;
    if (patterns.Load(style.Networks() + "hfd_Bench.pat.tmp") != 0) {
        state.SkipWithError("no pattern file");
        return;
    }
    const int count = patterns.GetCount();
    NoSink sink;
    TrainingControl control;
    Netztrainer trainer(sink, control);
    LearningParameters parameters;
    parameters.epochs = 1;
    trainer.SetParameters(parameters, 0);
    trainer.SetPatternSets(std::move(patterns), std::nullopt);
    trainer.SetSeed(0);
    trainer.PrepareSegments();
    trainer.BuildTopology();
    for (auto _ : state) {
        benchmark::DoNotOptimize(trainer.RunEpochs());
    }
    state.counters["patterns"] = count;
    // Seconds per iteration divided by count / 1000: the time per 1,000 patterns.
    state.counters["time_per_1000_patterns"] = benchmark::Counter(
        count / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrainEpochHarmonyFunction)->Unit(benchmark::kMillisecond);

} // namespace
