// The timing of one command over chorales of the corpus run, shared by the corpus benchmarks.
#pragma once

#include "bench/ComposeCorpusRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Runs `command` once per iteration on a fresh document of each of the first `count` chorales (filling
/// the documents is not timed) and returns each usable chorale's fastest time in milliseconds, sorted.
/// The first composition, which loads the style's statistics, is made before the timing, as the program
/// has made it before the user's command.
inline std::vector<double> FastestTimesSorted(benchmark::State& state, ComposeCorpusRun& run, int count,
                                              const std::function<int(CVarnelDoc&)>& command) {
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, run.Count()));
    std::vector<double> fastest(n, 1e300);
    std::vector<std::unique_ptr<CVarnelDoc>> docs(n);
    std::vector<bool> usable(n, true);
    std::string error;
    if (auto warmUp = std::make_unique<CVarnelDoc>(); run.Prepare(0, *warmUp, error)) {
        run.Score(*warmUp);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < n; ++i) {
            docs[i] = std::make_unique<CVarnelDoc>();
            usable[i] = run.Prepare(static_cast<int>(i), *docs[i], error);
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < n; ++i) {
            if (!usable[i]) {
                continue;
            }
            const auto begin = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(command(*docs[i]));
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - begin;
            fastest[i] = std::min(fastest[i], elapsed.count());
        }
    }
    std::vector<double> times;
    for (std::size_t i = 0; i < n; ++i) {
        if (usable[i]) {
            times.push_back(fastest[i]);
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}
