// How long a program takes from its start until its main window is on the screen, as the X server sees
// it: the program is started, every top-level window it makes is watched, and the time at which the first
// one whose name holds the given text becomes viewable is printed; then the program is asked to end
// (SIGTERM, and SIGKILL when it has not ended 5 s later: a first start's question holds the request).
//
//   varnel_window_timing [--fresh-home | --own-home] RUNS NAME PROGRAM [ARGUMENT ...]
//                        [--vs PROGRAM [ARGUMENT ...]] ...
//
// With --vs the programs start in turn (A, B, A, B, ...), so that both meet the same load. --fresh-home
// starts every run in a new empty home folder (a first start); --own-home gives each program a home
// folder of its own, filled by one first start that is not counted (warm starts that do not share a
// registry); without either every start uses the environment's HOME. Prints each run's milliseconds,
// each program's median and the load average before and after (figures read by people, nothing asserted).
// Beside the wall time it prints the processor time the program had used by then (all its threads, from
// the scheduler's account), which a loaded machine disturbs far less than the wall time.
//
// Without a session bus (DBUS_SESSION_BUS_ADDRESS unset, as under a bare Xvfb) Qt's accessibility bridge
// waits while libdbus tries to start one, a cost a desktop session never has: run the tool under
// `dbus-run-session --` to time the programs as they start on a desktop.
//
// A window manager reparents a program's windows into frames of its own, and the server then reports the
// mapping to the frame, not to the root window: so every new top-level window is watched itself, and
// "shown" means viewable, which a reparented window becomes only when its frame is mapped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kRunLimit = std::chrono::seconds(60);
constexpr auto kEndLimit = std::chrono::seconds(5);

/// A window may be gone by the time it is asked about (the start-up picture closes): such an error is no
/// reason to stop, unlike under the library's default handler.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

/// The raw value of a window property of the given type; empty when the window has none (or is gone).
std::string Property(Display* display, Window window, const char* name, Atom type, int& format) {
    Atom actualType = None;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    std::string bytes;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actualType, &format, &count, &after, &value) == Success &&
        value != nullptr) {
        // Items of format 32 are longs in the client's memory.
        const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(reinterpret_cast<const char*>(value), count * itemSize);
        XFree(value);
    }
    return bytes;
}

/// The window's name (WM_NAME, else _NET_WM_NAME); empty when it has none yet.
std::string WindowName(Display* display, Window window) {
    int format = 0;
    std::string name = Property(display, window, "WM_NAME", XA_STRING, format);
    if (name.empty()) {
        name = Property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), format);
    }
    return name;
}

/// The process that owns the window (_NET_WM_PID), 0 when it does not say (yet).
unsigned long WindowProcess(Display* display, Window window) {
    int format = 0;
    const std::string value = Property(display, window, "_NET_WM_PID", XA_CARDINAL, format);
    unsigned long pid = 0;
    if (format == 32 && value.size() == sizeof pid) {
        std::memcpy(&pid, value.data(), sizeof pid);
    }
    return pid;
}

bool IsWindowViewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

/// The top-level windows made since the start of a run, with their owner once known (0: not yet).
class WindowWatch {
public:
    WindowWatch(Display* display, pid_t child, std::string wanted)
        : display_(display), child_(static_cast<unsigned long>(child)), wanted_(std::move(wanted)) {}

    /// Takes one event; a new top-level window is watched from now on (its own mapping and properties).
    void Take(const XEvent& event) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display_) &&
            !event.xcreatewindow.override_redirect) {
            XSelectInput(display_, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
            owners_.emplace(event.xcreatewindow.window, 0UL);
        } else if (event.type == DestroyNotify) {
            owners_.erase(event.xdestroywindow.window);
        }
    }

    /// True when one of the program's windows with the wanted name is viewable.
    bool Shown() {
        for (auto& [window, owner] : owners_) {
            if (owner == 0) {
                owner = WindowProcess(display_, window);
            }
            if (owner == child_ && IsWindowViewable(display_, window) &&
                WindowName(display_, window).find(wanted_) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    Display* display_;
    unsigned long child_;
    std::string wanted_;
    std::map<Window, unsigned long> owners_;
};

/// The processor time in milliseconds that all threads of the process have run so far (0 when the
/// system keeps no such account).
double ProcessorMilliseconds(pid_t process) {
    double total = 0.0;
    std::error_code ec;
    const fs::path tasks = fs::path("/proc") / std::to_string(process) / "task";
    for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::ifstream stat(it->path() / "schedstat");
        unsigned long long ns = 0;
        if (stat >> ns) {
            total += static_cast<double>(ns) / 1e6;
        }
    }
    return total;
}

/// What one run measured; ms < 0 when no window came.
struct RunResult {
    double ms = -1.0;
    double cpuMs = 0.0;
};

/// Ends the program: SIGTERM as by its close box, then SIGKILL when it has not ended in time.
void EndProgram(pid_t child) {
    ::kill(child, SIGTERM);
    const Clock::time_point asked = Clock::now();
    while (::waitpid(child, nullptr, WNOHANG) == 0) {
        if (Clock::now() - asked > kEndLimit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return;
        }
        ::usleep(10000);
    }
}

/// One run: the milliseconds from the start to the named window being viewable and the processor time
/// used until then; -1 ms when none came within the time limit or the program ended first. `home` (when
/// not empty) is the program's HOME.
RunResult TimeOneRun(Display* display, const std::string& wanted, const std::vector<char*>& command,
                     const fs::path& home) {
    // Events of an earlier run's windows are of no interest.
    XSync(display, True);
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!home.empty()) {
            ::setenv("HOME", home.c_str(), 1);
        }
        ::execvp(command[0], command.data());
        ::_exit(127);
    }
    if (child < 0) {
        return {};
    }
    WindowWatch watch(display, child, wanted);
    RunResult found;
    const int fd = ConnectionNumber(display);
    while (Clock::now() - start < kRunLimit) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            watch.Take(event);
        }
        // A window may get its name or its frame after it is made: look again after every batch of events.
        if (watch.Shown()) {
            found.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            found.cpuMs = ProcessorMilliseconds(child);
            break;
        }
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return {};
        }
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, 20);
    }
    EndProgram(child);
    return found;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Program {
    std::vector<char*> command; // null-terminated
    fs::path home;
    std::vector<double> times;
    std::vector<double> cpuTimes;
};

/// Splits "PROGRAM [ARGUMENT ...] [--vs PROGRAM [ARGUMENT ...]] ..." into the programs.
std::vector<Program> ParsePrograms(int first, int argc, char** argv) {
    std::vector<Program> programs(1);
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vs") == 0) {
            programs.emplace_back();
            continue;
        }
        programs.back().command.push_back(argv[i]);
    }
    for (Program& program : programs) {
        program.command.push_back(nullptr);
    }
    return programs;
}

fs::path NewHome() {
    std::string pattern = (fs::temp_directory_path() / "varnel-window-timing-XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

void PrintSummary(const std::vector<Program>& programs) {
    double first = 0.0;
    double firstCpu = 0.0;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> times = programs[p].times;
        std::vector<double> cpuTimes = programs[p].cpuTimes;
        if (times.empty()) {
            std::printf("%s: no window appeared\n", programs[p].command[0]);
            continue;
        }
        std::sort(times.begin(), times.end());
        std::sort(cpuTimes.begin(), cpuTimes.end());
        const double median = times[times.size() / 2];
        const double cpuMedian = cpuTimes[cpuTimes.size() / 2];
        std::printf("%s: median %.1f ms, fastest %.1f ms, slowest %.1f ms over %zu runs",
                    programs[p].command[0], median, times.front(), times.back(), times.size());
        if (p == 0) {
            first = median;
        } else if (median > 0.0) {
            std::printf(" (first program's median / this one: %.2f)", first / median);
        }
        std::printf("\n    processor time until shown: median %.1f ms", cpuMedian);
        if (p == 0) {
            firstCpu = cpuMedian;
        } else if (cpuMedian > 0.0) {
            std::printf(" (first program's / this one: %.2f)", firstCpu / cpuMedian);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    enum class Home { kEnvironment, kFresh, kOwn } home = Home::kEnvironment;
    int next = 1;
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
        if (std::strcmp(argv[next], "--fresh-home") == 0) {
            home = Home::kFresh;
        } else if (std::strcmp(argv[next], "--own-home") == 0) {
            home = Home::kOwn;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[next]);
            return 2;
        }
    }
    if (argc - next < 3) {
        std::fprintf(stderr,
                     "usage: %s [--fresh-home | --own-home] RUNS NAME PROGRAM [ARGUMENT ...] "
                     "[--vs PROGRAM [ARGUMENT ...]] ...\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[next]));
    const std::string wanted = argv[next + 1];
    std::vector<Program> programs = ParsePrograms(next + 2, argc, argv);
    for (const Program& program : programs) {
        if (program.command.size() < 2) {
            std::fprintf(stderr, "--vs without a program\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::printf("load average before: %s\n", LoadAverage().c_str());
    if (home == Home::kOwn) {
        for (Program& program : programs) {
            program.home = NewHome();
            // The first start copies the user's files: a warm-up, not counted.
            TimeOneRun(display, wanted, program.command, program.home);
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            const fs::path runHome = home == Home::kFresh ? NewHome() : program.home;
            const RunResult result = TimeOneRun(display, wanted, program.command, runHome);
            std::printf("%s run %d: %.1f ms (processor %.1f ms)\n", program.command[0], run + 1, result.ms,
                        result.cpuMs);
            std::fflush(stdout);
            if (result.ms >= 0.0) {
                program.times.push_back(result.ms);
                program.cpuTimes.push_back(result.cpuMs);
            }
            std::error_code ignored;
            if (home == Home::kFresh && !runHome.empty()) {
                fs::remove_all(runHome, ignored);
            }
        }
    }
    XCloseDisplay(display);
    for (Program& program : programs) {
        std::error_code ignored;
        if (!program.home.empty()) {
            fs::remove_all(program.home, ignored);
        }
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    PrintSummary(programs);
    const bool any =
        std::any_of(programs.begin(), programs.end(), [](const Program& p) { return !p.times.empty(); });
    if (!any) {
        std::printf("no window named \"%s\" appeared\n", wanted.c_str());
    }
    return any ? 0 : 1;
}
