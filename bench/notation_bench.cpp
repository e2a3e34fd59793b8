// Benchmarks of the notation format: writing the fullest score as "score.xml" text and reading it back,
// and reading files of more voices than the score holds, as the batch analysis reads them (which names
// the voice it has no room for): a file, one of eight times its bars and one of eight times its staves,
// side by side in one run, whose times should grow as their sizes do (the counter "bytes" gives the size).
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
#include <string_view>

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

/// A `score` of one system of `staves` staves of two voices, each `bars` bars of quarter notes, the
/// second voice of each staff beginning a bar later.
std::string ManyVoicesScore(int staves, int bars) {
    constexpr std::string_view kPitches[] = {"C5", "E5", "G5", "D5"};
    std::string text = "<score><systems><system><staves>";
    for (int i = 0; i < staves; ++i) {
        text += "<staff><voices>";
        for (int k = 0; k < 2; ++k) {
            text += "<voice><noteObjects><timeSign time=\"4/4\"/>";
            for (int bar = 0; bar < bars; ++bar) {
                for (int beat = 0; beat < 4; ++beat) {
                    if (k == 1 && bar == 0) {
                        text += "<rest><duration base=\"1/4\"/></rest>";
                        continue;
                    }
                    text += "<chord><duration base=\"1/4\"/><heads><head pitch=\"";
                    text += kPitches[static_cast<std::size_t>(beat)];
                    text += "\"/></heads></chord>";
                }
            }
            text += "</noteObjects></voice>";
        }
        text += "</voices></staff>";
    }
    return text + "</staves></system></systems></score>";
}

/// Reads a file of range(0) staves of two voices, range(1) bars long, without a voice map.
void BM_NotationReadManyVoices(benchmark::State& state) {
    BenchApp app;
    const std::string text =
        ManyVoicesScore(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto root = XMLConverter::Parse(text);
    for (auto _ : state) {
        CVarnelDoc doc;
        doc.SetBusy(true);
        const NotationReadReport report = ReadNotationScore(doc, *root, nullptr);
        benchmark::DoNotOptimize(report.unreadVoice.bar);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_NotationReadManyVoices)
    ->ArgNames({"staves", "bars"})
    ->Args({3, 64})
    ->Args({3, 512})
    ->Args({24, 64})
    ->Unit(benchmark::kMillisecond);

} // namespace
