// The run of the benchmark programs: Google Benchmark's, at the priority the program started with.
#include "BenchmarkRun.h"

#include "platform/ThreadPriority.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

int RunBenchmarks(int argc, char** argv) {
    // The start-up benchmark runs the program's shutdown, which gives its thread nice 19 for the rest of
    // the process's life: every benchmark after it ran at that priority, which on a busy machine got a
    // core a hundredth of the time and made the start-up alone take minutes. The benchmark programs keep
    // their priority as the test programs do, and a run whose main thread still ends at another one fails.
    platform::KeepThreadPriorities();
    const platform::ThreadPriorityCheck priority;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const std::optional<std::string> changed = priority.Changed()) {
        std::fprintf(stderr,
                     "The benchmark program's main thread ended its benchmarks at another priority than it "
                     "started with (%s): a benchmark lowered it, and every benchmark after it ran at that "
                     "priority.\n",
                     changed->c_str());
        return 1;
    }
    return 0;
}
