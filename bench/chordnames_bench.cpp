// Benchmark of building the chord-name tables, which the program does once at start-up.
#include "harmony/chordnames/ChordNameTables.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildChordNameTables(benchmark::State& state) {
    for (auto _ : state) {
        ChordNameTables tables;
        tables.Build();
        benchmark::DoNotOptimize(tables.GetTable(ChordNameTable::JazzNameByChord).size());
    }
}
BENCHMARK(BM_BuildChordNameTables)->Unit(benchmark::kMillisecond);

} // namespace
