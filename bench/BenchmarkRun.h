// The run of the benchmark programs: Google Benchmark's, at the priority the program started with.
#pragma once

/// Runs the benchmarks the command line selects (Google Benchmark's flags) and returns the program's exit
/// status: 1 for a flag it does not know, or when the calling thread ended the benchmarks at another
/// priority than it started with. The program's threads keep their priority meanwhile
/// (platform::KeepThreadPriorities).
int RunBenchmarks(int argc, char** argv);
