// Speed of "Score" with the shipped "Pop style" on every chorale melody of the example material: the
// median and mean time per chorale over the corpus.
#include "bench/ComposeCorpusRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Each iteration scores every chorale once; filling the document with the melody is not timed. The
/// counters give each chorale's fastest time over the iterations, as median and mean over the corpus.
void BM_ScoreCorpusPopStyle(benchmark::State& state) {
    ComposeCorpusRun run(VARNEL_SOURCE_DATA_DIR, std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    const auto count = static_cast<std::size_t>(run.Count());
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
            benchmark::DoNotOptimize(run.Score(*docs[i]));
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - begin;
            fastest[i] = std::min(fastest[i], elapsed.count());
        }
    }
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
    double sum = 0.0;
    for (const double t : times) {
        sum += t;
    }
    state.counters["chorales"] = static_cast<double>(times.size());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["mean_ms"] = sum / static_cast<double>(times.size());
    state.counters["max_ms"] = times.back();
}

BENCHMARK(BM_ScoreCorpusPopStyle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
