// Benchmarks of the music data model's lists and values.
#include "model/lists/Notenliste.h"
#include "model/values/Taktart.h"

#include <benchmark/benchmark.h>

namespace {

// A note grid of a long voice: 16300 notes of up to 72 units each.
void BM_NotenlisteFillAndRead(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Notenliste grid;
        Note n;
        for (int i = 0; i < units; ++i) {
            n.degree = static_cast<int8_t>(i % 7 + 1);
            grid.Add(n);
        }
        int sum = 0;
        for (int i = 0; i < units; ++i) {
            sum += grid.GetAt(i).degree;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NotenlisteFillAndRead)->Arg(1024)->Arg(16300 * 12);

void BM_ScaleLength(benchmark::State& state) {
    const Taktart to{3, 4};
    const Taktart from{4, 4};
    int sum = 0;
    for (auto _ : state) {
        for (int l = 1; l <= 64; ++l) {
            sum += to.ScaleLength(l, from, 2);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ScaleLength);

} // namespace
