// Benchmarks of the notation format: writing the fullest score as "score.xml" text and reading it back.
#include "bench/BenchDocuments.h"
#include "document/ScoreLayouter.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "view/layout/DrawScore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_NotationWriteFullScore(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter use(&layouter);
    const auto doc = FullScoreWithBars();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = XMLConverter::Write(BuildNotationTree(*doc, false, true).get(), true);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NotationWriteFullScore)->Unit(benchmark::kMillisecond);

void BM_NotationReadFullScore(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter use(&layouter);
    const std::string text =
        XMLConverter::Write(BuildNotationTree(*FullScoreWithBars(), false, true).get(), true);
    for (auto _ : state) {
        const auto root = XMLConverter::Parse(text);
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.SetBusy(true);
        ReadNotationScore(doc, *root, nullptr);
        benchmark::DoNotOptimize(doc.GetNotePauseCount(3));
    }
}
BENCHMARK(BM_NotationReadFullScore)->Unit(benchmark::kMillisecond);

} // namespace
