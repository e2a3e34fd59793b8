// Benchmark of the program's start-up up to its main window, without the start-up picture: the first
// run (user folder made, examples and styles copied) and a later run, each with the shipped data.
#include "model/log/Log.h"
#include "shell/startup/ApplicationWindows.h"
#include "shell/startup/VarnelApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Notes when the main window is asked for; every other window step costs nothing.
class TimingWindows final : public NoApplicationWindows {
public:
    bool CreateMainWindow(VarnelApplication& /*application*/) override {
        mainWindowAt = Clock::now();
        return true;
    }

    Clock::time_point mainWindowAt;
};

/// A home of its own for the run, with HOME and XDG_CONFIG_HOME pointed into it.
class BenchHome {
public:
    BenchHome() {
        std::string pattern = (fs::temp_directory_path() / "varnel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
        }
        fs::create_directories(root_ / "Documents");
        ::setenv("HOME", root_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / ".config").c_str(), 1);
        LogConfiguration log;
        log.documentsFolder = root_ / "Documents";
        log.runtimeFolder = root_;
        log.programName = "varnel_bench";
        ConfigureLog(log);
    }
    ~BenchHome() {
        std::error_code ec;
        fs::current_path(start_, ec);
        fs::remove_all(root_, ec);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    fs::path UserFolder() const { return root_ / "Documents" / "varnel lumo 12"; }

private:
    fs::path root_;
    fs::path start_ = fs::current_path();
};

/// state.range(0): 1 a first run (the user folder is removed before each), 0 a later run.
void BM_StartUpToMainWindow(benchmark::State& state) {
    const bool firstRun = state.range(0) != 0;
    BenchHome home;
    StartupOptions options;
    options.programDataFolder = VARNEL_SOURCE_DATA_DIR;
    {
        // One run outside the timing builds the process-wide chord-name tables and, for a later run, the
        // user folder.
        NoApplicationWindows windows;
        VarnelApplication application(RunModes{}, windows, options);
        application.InitInstance();
        application.ExitInstance(0);
    }
    for (auto _ : state) {
        if (firstRun) {
            std::error_code ec;
            fs::current_path(fs::temp_directory_path(), ec);
            fs::remove_all(home.UserFolder(), ec);
        }
        TimingWindows windows;
        VarnelApplication application(RunModes{}, windows, options);
        const Clock::time_point start = Clock::now();
        application.InitInstance();
        state.SetIterationTime(std::chrono::duration<double>(windows.mainWindowAt - start).count());
        application.ExitInstance(0);
    }
}
BENCHMARK(BM_StartUpToMainWindow)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
