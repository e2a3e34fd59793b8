// How long a program takes from its start until its main window is on the screen, as the X server sees
// it: the program is started, the server reports every top-level window mapped, and the time of the
// first one whose name holds the given text is printed; then the program is asked to end (SIGTERM).
//
//   varnel_window_timing RUNS NAME PROGRAM [ARGUMENT ...]
//
// For example, under Xvfb: varnel_window_timing 10 varnel build/release/bin/varnel. Prints each run's
// milliseconds and their median; nothing is asserted (figures read by people).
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
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// A window may be gone by the time its name is asked for (the start-up picture closes): such an error is
/// no reason to stop, unlike under the library's default handler.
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

/// The process that owns the window (_NET_WM_PID), 0 when it does not say.
unsigned long WindowProcess(Display* display, Window window) {
    int format = 0;
    const std::string value = Property(display, window, "_NET_WM_PID", XA_CARDINAL, format);
    unsigned long pid = 0;
    if (format == 32 && value.size() == sizeof pid) {
        std::memcpy(&pid, value.data(), sizeof pid);
    }
    return pid;
}

/// True when the window is the started program's and its name holds the wanted text.
bool IsWanted(Display* display, Window window, pid_t child, const std::string& wanted) {
    return WindowProcess(display, window) == static_cast<unsigned long>(child) &&
           WindowName(display, window).find(wanted) != std::string::npos;
}

/// One run: the milliseconds from the start to the mapping of the named window, or -1 when none came
/// within the time limit or the program ended first.
double TimeOneRun(Display* display, const std::string& wanted, char** command) {
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(command[0], command);
        ::_exit(127);
    }
    if (child < 0) {
        return -1.0;
    }
    double found = -1.0;
    std::vector<Window> mapped;
    const int fd = ConnectionNumber(display);
    while (found < 0.0 && Clock::now() - start < std::chrono::seconds(60)) {
        if (XPending(display) == 0) {
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, 20);
            // A window may get its name after it is mapped: look at the mapped ones again.
            for (const Window window : mapped) {
                if (IsWanted(display, window, child, wanted)) {
                    found = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                }
            }
            if (::waitpid(child, nullptr, WNOHANG) == child) {
                return -1.0;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            const double at = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (IsWanted(display, event.xmap.window, child, wanted)) {
                found = at;
            } else {
                mapped.push_back(event.xmap.window);
            }
        }
    }
    // Asked to end as by its close box; a question left open (a first start's) gets no answer.
    ::kill(child, SIGTERM);
    const Clock::time_point asked = Clock::now();
    while (::waitpid(child, nullptr, WNOHANG) == 0) {
        if (Clock::now() - asked > std::chrono::seconds(5)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            break;
        }
        ::usleep(10000);
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS NAME PROGRAM [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string wanted = argv[2];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double ms = TimeOneRun(display, wanted, argv + 3);
        std::printf("run %d: %.1f ms\n", run + 1, ms);
        std::fflush(stdout);
        if (ms >= 0.0) {
            times.push_back(ms);
        }
    }
    XCloseDisplay(display);
    if (times.empty()) {
        std::printf("no window named \"%s\" appeared\n", wanted.c_str());
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms, fastest %.1f ms, slowest %.1f ms over %zu runs\n", times[times.size() / 2],
                times.front(), times.back(), times.size());
    return 0;
}
