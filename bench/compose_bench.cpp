// Speed of "Score" with the shipped "Pop style", "Bach I" and "Bach II" on every chorale melody of the
// example material: the median and mean time per chorale over the corpus.
#include "bench/ComposeCorpusRun.h"
#include "bench/CorpusTiming.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/// Each iteration scores every chorale once with the style; filling the document with the melody is not
/// timed. The counters give each chorale's fastest time over the iterations, as median and mean over the
/// corpus.
void ScoreCorpus(benchmark::State& state, const char* style) {
    ComposeCorpusRun run(VARNEL_SOURCE_DATA_DIR, std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    if (!run.Error().empty() || !run.SetStyle(style)) {
        state.SkipWithError(run.Error().empty() ? "no such style" : run.Error().c_str());
        return;
    }
    const std::vector<double> times =
        FastestTimesSorted(state, run, run.Count(), [&run](CVarnelDoc& doc) { return run.Score(doc); });
    if (times.empty()) {
        return;
    }
    double sum = 0.0;
    for (const double t : times) {
        sum += t;
    }
    state.counters["chorales"] = static_cast<double>(times.size());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["mean_ms"] = sum / static_cast<double>(times.size());
    state.counters["max_ms"] = times.back();
}

void BM_ScoreCorpusPopStyle(benchmark::State& state) {
    ScoreCorpus(state, "Pop style");
}

/// The chorale styles, whose harmony networks choose every harmony.
void BM_ScoreCorpusBachI(benchmark::State& state) {
    ScoreCorpus(state, "Bach I");
}

void BM_ScoreCorpusBachII(benchmark::State& state) {
    ScoreCorpus(state, "Bach II");
}

BENCHMARK(BM_ScoreCorpusPopStyle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScoreCorpusBachI)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScoreCorpusBachII)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
