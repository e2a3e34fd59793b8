// Speed of the fugue command (the first shipped template) and of the canon command with the shipped
// "Pop style" on the first phrase of ten chorale melodies of the example material: median per phrase.
#include "bench/ComposeCorpusRun.h"
#include "forms/fugue/Formschemaliste.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPhrases = 10;

/// Each iteration runs the command once on each phrase's fresh document (filling it is not timed); the
/// counters give the median and the largest of each phrase's fastest time.
void RunFormCommand(benchmark::State& state, bool fugue) {
    ComposeCorpusRun run(VARNEL_SOURCE_DATA_DIR, std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    Formschemaliste& templates = GetFormschemaliste();
    templates.DeleteAll();
    if (!templates.LoadFromFile(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml")) {
        state.SkipWithError("cannot read the shipped templates");
        return;
    }
    const auto count = static_cast<std::size_t>(std::min(run.Count(), kPhrases));
    std::vector<double> fastest(count, 1e300);
    std::vector<std::unique_ptr<CVarnelDoc>> docs(count);
    std::vector<bool> usable(count, true);
    std::string error;
    // The first composition loads the style's statistics; later ones reuse them, as in the program.
    if (auto warmUp = std::make_unique<CVarnelDoc>(); run.Prepare(0, *warmUp, error)) {
        run.Score(*warmUp);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < count; ++i) {
            docs[i] = std::make_unique<CVarnelDoc>();
            usable[i] = run.Prepare(static_cast<int>(i), *docs[i], error);
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < count; ++i) {
            if (!usable[i]) {
                continue;
            }
            const auto begin = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(fugue ? run.Fugue(*docs[i]) : run.Canon(*docs[i]));
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - begin;
            fastest[i] = std::min(fastest[i], elapsed.count());
        }
    }
    templates.DeleteAll();
    std::vector<double> times;
    for (std::size_t i = 0; i < count; ++i) {
        if (usable[i]) {
            times.push_back(fastest[i]);
        }
    }
    if (times.empty()) {
        return;
    }
    std::sort(times.begin(), times.end());
    state.counters["phrases"] = static_cast<double>(times.size());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}

void BM_FugueCommandFirstTemplate(benchmark::State& state) {
    RunFormCommand(state, true);
}

void BM_CanonCommand(benchmark::State& state) {
    RunFormCommand(state, false);
}

BENCHMARK(BM_FugueCommandFirstTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CanonCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
