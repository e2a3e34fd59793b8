// Benchmarks of the exports: the fullest score as MusicXML text, as a MIDI file and in the three-on-one
// notation layout.
#include "bench/BenchDocuments.h"
#include "document/ScoreLayouter.h"
#include "exchange/midi/MidiWriter.h"
#include "exchange/musicxml/MusicXmlExport.h"
#include "exchange/notation/NotationWriter.h"
#include "model/xml/XMLNode.h"
#include "view/layout/DrawScore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The score is built and laid out once, ahead of the loop, so the timing covers building the tree
// and turning it into text. The date goes in as a constant, so the day of the run does not change
// the input.
void BM_MusicXmlFullScore(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    // Declared after the layouter it points to, and so destroyed before it.
    ScopedScoreLayouter use(&layouter);
    const auto doc = FullScoreWithBars();
    layouter.LayoutScore(*doc);
    // Lives outside the loop because the counter is set after it; it keeps the size from the last
    // iteration.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = MakeMusicXmlText(*BuildMusicXmlTree(*doc, true, true, "2000-01-01"));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MusicXmlFullScore)->Unit(benchmark::kMillisecond);

void BM_MidiFullScore(benchmark::State& state) {
    BenchApp app;
    const auto doc = FullScoreWithBars();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = BuildMidiFile(*doc, 96, 0, 100);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MidiFullScore)->Unit(benchmark::kMillisecond);

// Nothing is serialised here, so there is no byte counter: the result is the tree itself, and its
// handle goes out of scope inside the timed iteration.
void BM_ThreeOnOneFullScore(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter use(&layouter);
    const auto doc = FullScoreWithBars();
    for (auto _ : state) {
        const auto tree = BuildNotationTree(*doc, true, true);
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_ThreeOnOneFullScore)->Unit(benchmark::kMillisecond);

} // namespace
