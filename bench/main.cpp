// Entry point of the benchmark programs.
#include "BenchmarkRun.h"

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
