// Speed of the fugue command (the first shipped template) and of the canon command with the shipped
// "Pop style" on the first phrase of ten chorale melodies of the example material: median per phrase.
#include "bench/ComposeCorpusRun.h"
#include "bench/CorpusTiming.h"
#include "forms/fugue/Formschemaliste.h"

#include <benchmark/benchmark.h>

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
    const std::vector<double> times =
        FastestTimesSorted(state, run, kPhrases, [&run, fugue](CVarnelDoc& doc) {
            return fugue ? run.Fugue(doc) : run.Canon(doc);
        });
    templates.DeleteAll();
    if (times.empty()) {
        return;
    }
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
