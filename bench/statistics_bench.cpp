// Speed of reading a chord statistics file whose probabilities rise or fall down the file, at two sizes, the
// second eight times the first: a reader that orders each context's list with the work of a sort takes a
// little over eight times as long for it, and about as long for rising as for falling probabilities.
#include "engine/statistics/ChordprobModel.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>

namespace {

/// How the probabilities run down the file.
enum class Run { kRising, kFalling };

/// A statistics file of a few chords and `lines` statistics lines, nine in ten of the empty context and
/// one in ten of a context of two chords, whose probabilities rise (or fall) by a small step each line.
std::string StatisticsFile(Run run, int lines) {
    std::string text = "# chords\nI\t1 0   0 0\nIV\t4 0   0 0\nV\t5 0   0 0\n# statistics\n";
    for (int i = 0; i < lines; ++i) {
        const int step = run == Run::kRising ? i : lines - i;
        char number[32];
        const auto written = std::to_chars(number, number + sizeof number, step / 1048576.0);
        text += i % 10 == 9 ? "IV,V\t" : "\t";
        text += "c" + std::to_string(i) + "\t" + std::string(number, written.ptr) + "\n";
    }
    return text;
}

void BM_ReadStatistics(benchmark::State& state, Run run) {
    const int lines = static_cast<int>(state.range(0));
    const std::string text = StatisticsFile(run, lines);
    for (auto _ : state) {
        ChordprobModel model;
        const ChordStatisticsLoadResult result = model.LoadText(text, "bench.txt");
        if (!result.Ok()) {
            state.SkipWithError(result.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(model.FindList(std::string()));
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK_CAPTURE(BM_ReadStatistics, rising, Run::kRising)
    ->Arg(10000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadStatistics, falling, Run::kFalling)
    ->Arg(10000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

} // namespace
