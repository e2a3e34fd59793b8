// Benchmark of one batch run of the built program on the shipped example, from process start to exit:
// the melody of chorale 001 harmonised and set in four voices ("Score" with "Pop style"), and, for the
// share of the start-up, the same program answering a request that only lists the styles.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A home and a request folder of their own, with the shipped example request and melody.
class BatchFolder {
public:
    BatchFolder() {
        std::string pattern = (fs::temp_directory_path() / "varnel-batch-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
        }
        fs::create_directories(root_ / "home" / "Documents");
        const fs::path requests = fs::path(VARNEL_SOURCE_DATA_DIR) / "requests";
        std::error_code ec;
        fs::copy_file(requests / "chorale-001.brvx", root_ / "chorale-001.brvx", ec);
        fs::copy_file(requests / "compose-chorale-001.xml", root_ / "compose.xml", ec);
        std::ofstream(root_ / "styles.xml") << "<request><get-harmonization-styles/></request>";
        environment_ = {"HOME=" + (root_ / "home").string(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    }
    ~BatchFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    BatchFolder(const BatchFolder&) = delete;
    BatchFolder& operator=(const BatchFolder&) = delete;

    /// Runs `varnel -batch <request> -testmode` without display; its exit status, -1 when it failed.
    int Run(const std::string& request) {
        std::vector<std::string> arguments{VARNEL_PROGRAM, "-batch", (root_ / request).string(), "-testmode"};
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment_) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

private:
    fs::path root_;
    std::vector<std::string> environment_;
};

double ChildCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunBatch(benchmark::State& state, const std::string& request) {
    BatchFolder folder;
    // The first run makes the user folder and copies the shipped data; the runs measured are later ones.
    if (folder.Run(request) != 0) {
        state.SkipWithError("the batch run failed");
        return;
    }
    const double cpuBefore = ChildCpuSeconds();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (folder.Run(request) != 0) {
            state.SkipWithError("the batch run failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["cpu_s"] =
        benchmark::Counter((ChildCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations()));
}

void BM_BatchComposeExample(benchmark::State& state) {
    RunBatch(state, "compose.xml");
}
BENCHMARK(BM_BatchComposeExample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BatchStyleListOnly(benchmark::State& state) {
    RunBatch(state, "styles.xml");
}
BENCHMARK(BM_BatchStyleListOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
