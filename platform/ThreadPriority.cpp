// The scheduling priority of the calling thread.
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

/// The highest nice value: the thread runs only when nothing else wants the processor.
constexpr int kLowestNice = 19;

/// Set (to anything but empty) by the test and benchmark programs for themselves and the programs they
/// start (KeepThreadPriorities).
constexpr const char* kKeepVariable = "VARNEL_KEEP_THREAD_PRIORITY";

bool KeepsPriority() {
    const char* keep = std::getenv(kKeepVariable);
    return keep != nullptr && *keep != '\0';
}

} // namespace

bool LowerCurrentThreadPriority() {
    if (KeepsPriority()) {
        return false;
    }
    sched_param param{};
    param.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0) {
        return true;
    }
    return NiceCurrentThread();
}

bool NiceCurrentThread() {
    if (KeepsPriority()) {
        return false;
    }
    // On Linux the nice value of a thread id applies to that thread alone.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, kLowestNice) == 0;
}

ThreadPriority CurrentThreadPriority() {
    ThreadPriority priority;
    priority.policy = ::sched_getscheduler(0);
    // Of a thread id, the nice value of that thread alone (a failure, which the calling thread's own id
    // never meets, would read as -1).
    priority.nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    return priority;
}

void KeepThreadPriorities() {
    ::setenv(kKeepVariable, "1", 0);
}

ThreadPriorityCheck::ThreadPriorityCheck() : start_(CurrentThreadPriority()) {}

std::optional<std::string> ThreadPriorityCheck::Changed() const {
    const ThreadPriority now = CurrentThreadPriority();
    if (now == start_) {
        return std::nullopt;
    }
    return "scheduling class " + std::to_string(now.policy) + ", nice " + std::to_string(now.nice) +
           "; at the start " + std::to_string(start_.policy) + ", nice " + std::to_string(start_.nice);
}

} // namespace platform
