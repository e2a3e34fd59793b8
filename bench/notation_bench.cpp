// Benchmarks of the notation format: writing the fullest score as "score.xml" text and reading it back,
// and reading files of more voices than the score holds, as the batch analysis reads them (it names the
// fifth voice to begin, and where elements the score cannot hold stand): a file of about 1 MB (three
// staves of two voices, 500 bars in systems of two bars) beside one of eight times its bars and one of
// eight times its staves, each with every bar clean, with a note above the highest key, or with a
// triplet group left unfinished. The reading is linear when the longer files take about eight times as
// long, side by side in one run (the counter "bytes" gives each file's size). Writing a score of whole-bar
// rests, eight times as many bars against the first, shows the writer linear too. Reading files of long
// triplet runs that a reader splitting each run again at every try would read in the square of their
// length (tests/exchange/TripletRunShapes.h), each shape with n and 8n repeats side by side, shows the
// runs read linearly; a score in which no bar line can end a system, at n and 8n bars, shows the search
// for system ends linear.
#include "bench/BenchDocuments.h"
#include "document/ScoreLayouter.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/SystemBreaks.h"
#include "model/score/CTaktstrich.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/exchange/TripletRunShapes.h"
#include "view/layout/DrawScore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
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

/// A `score` of `staves` staves of two voices in systems of `barsPerSystem` bars, each voice `bars` bars
/// of quarter notes, the second voice of each staff beginning a bar later. Elements the score cannot hold
/// are named by their bar: with `unheld` 1 the last note of every bar lies above the highest key (it is
/// read as a rest), with 2 it is two triplet eighths, a triplet group left unfinished.
std::string ManyVoicesScore(int staves, int bars, int barsPerSystem, int unheld) {
    constexpr const char* kPitches[] = {"C5", "E5", "G5", "D5"};
    std::string text = "<score><systems>";
    for (int from = 0; from < bars; from += barsPerSystem) {
        text += "<system><staves>";
        for (int i = 0; i < staves; ++i) {
            text += "<staff><voices>";
            for (int k = 0; k < 2; ++k) {
                text += "<voice><noteObjects>";
                text += from == 0 ? "<timeSign time=\"4/4\"/>" : "";
                for (int bar = from; bar < std::min(bars, from + barsPerSystem); ++bar) {
                    for (int beat = 0; beat < 4; ++beat) {
                        if (k == 1 && bar == 0) {
                            text += "<rest><duration base=\"1/4\"/></rest>";
                            continue;
                        }
                        const bool last = beat == 3;
                        const std::string chord =
                            std::string("<chord><duration base=\"") +
                            (unheld == 2 && last ? "1/8\"><tuplet count=\"3\"/></duration>" : "1/4\"/>") +
                            "<heads><head pitch=\"" +
                            (unheld == 1 && last ? "C12" : kPitches[static_cast<std::size_t>(beat)]) +
                            "\"/></heads></chord>";
                        text += unheld == 2 && last ? chord + chord : chord;
                    }
                }
                text += "</noteObjects></voice>";
            }
            text += "</voices></staff>";
        }
        text += "</staves></system>";
    }
    return text + "</systems></score>";
}

/// Reads the `score` text into a new document in every iteration, without a voice map, as the batch
/// analysis and the window's import without a choice read it (the text is parsed once, before).
void ReadEveryIteration(benchmark::State& state, const std::string& text) {
    BenchApp app;
    const auto root = XMLConverter::Parse(text);
    for (auto _ : state) {
        CVarnelDoc doc;
        doc.SetBusy(true);
        const NotationReadReport report = ReadNotationScore(doc, *root, nullptr);
        benchmark::DoNotOptimize(report.unreadVoice.bar);
        benchmark::DoNotOptimize(report.timeLost.bar);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

/// Reads a file of range(0) staves of two voices, range(1) bars long in systems of range(2) bars, with
/// elements the score cannot hold in every bar as range(3) says (ManyVoicesScore).
void BM_NotationReadManyVoices(benchmark::State& state) {
    ReadEveryIteration(state,
                       ManyVoicesScore(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                       static_cast<int>(state.range(2)), static_cast<int>(state.range(3))));
}
BENCHMARK(BM_NotationReadManyVoices)
    ->ArgNames({"staves", "bars", "system", "unheld"})
    ->Args({3, 500, 2, 0})
    ->Args({3, 4000, 2, 0})
    ->Args({24, 500, 2, 0})
    ->Args({3, 500, 2, 1})
    ->Args({3, 4000, 2, 1})
    ->Args({3, 500, 2, 2})
    ->Args({3, 4000, 2, 2})
    ->Unit(benchmark::kMillisecond);

/// Reads the file of triplet-run shape range(0) (tripletshapes::kShapes) with range(1) repeats.
void BM_NotationReadTripletRuns(benchmark::State& state) {
    const tripletshapes::Shape shape = tripletshapes::kShapes.at(static_cast<std::size_t>(state.range(0)));
    ReadEveryIteration(state, tripletshapes::ScoreOf(shape, static_cast<int>(state.range(1))));
    state.SetLabel(std::string(tripletshapes::NameOf(shape)));
}
BENCHMARK(BM_NotationReadTripletRuns)
    ->ArgNames({"shape", "repeats"})
    ->ArgsProduct({{0, 1, 2, 3}, {250, 1000, 2000, 8000}})
    ->Unit(benchmark::kMillisecond);

/// Writes a score of two staves of two voices that rest range(0) whole bars of 4/4 (every rest is a
/// whole-bar rest, which the writer tells by the bar lines at both its ends): linear when eight times
/// the bars take about eight times as long.
void BM_NotationWriteWholeBarRests(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter use(&layouter);
    const int bars = static_cast<int>(state.range(0));
    std::string text = "<score><systems><system><staves>";
    for (int staff = 0; staff < 2; ++staff) {
        text += "<staff><voices>";
        for (int k = 0; k < 2; ++k) {
            text += "<voice><noteObjects><timeSign time=\"4/4\"/>";
            for (int bar = 0; bar < bars; ++bar) {
                text += "<rest><duration base=\"1\"/></rest>";
            }
            text += "</noteObjects></voice>";
        }
        text += "</voices></staff>";
    }
    text += "</staves></system></systems></score>";
    CVarnelDoc doc;
    doc.SetBusy(true);
    ReadNotationScore(doc, *XMLConverter::Parse(text), nullptr);
    for (auto _ : state) {
        const std::string written = XMLConverter::Write(BuildNotationTree(doc, false, true).get(), true);
        benchmark::DoNotOptimize(written.data());
    }
    state.counters["bars"] = static_cast<double>(doc.GetTaktstrichCount());
}
BENCHMARK(BM_NotationWriteWholeBarRests)
    ->ArgNames({"bars"})
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

/// A score whose soprano is a unit late after a rest, so that no bar line falls where the voices can be
/// cut: every system of the layout asks for its end in vain. n and 8n bars side by side show the search
/// for system ends linear.
void BM_NotationSystemBreaksWithoutCuts(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter use(&layouter);
    const int bars = static_cast<int>(state.range(0));
    CVarnelDoc doc;
    doc.OnNewDocument();
    doc.SetBusy(true);
    doc.InsertRest(0, 0, 1);
    for (int k = 0; k < 4 * bars; ++k) {
        doc.InsertNote(0, doc.GetNotePauseCount(0), 0, 0, 8, 12, false, 0);
    }
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int bar = 0; bar < bars; ++bar) {
            doc.InsertNote(v, doc.GetNotePauseCount(v), 0, 0, 4 + 4 * v, 48, false, 0);
        }
    }
    for (int bar = 1; bar <= bars; ++bar) {
        doc.InsertTaktstrich(static_cast<unsigned>(48 * bar),
                             bar == bars ? CTaktstrich::kFinal : CTaktstrich::kPlain, false);
    }
    doc.SetBusy(false);
    layouter.LayoutScore(doc);
    std::size_t breaks = 0;
    for (auto _ : state) {
        breaks = NotationSystemBreaks(doc).size();
        benchmark::DoNotOptimize(breaks);
    }
    state.counters["breaks"] = static_cast<double>(breaks);
}
BENCHMARK(BM_NotationSystemBreaksWithoutCuts)
    ->ArgNames({"bars"})
    ->Arg(500)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

} // namespace
