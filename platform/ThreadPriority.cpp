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

/// Set (to anything but empty) by the test programs for themselves and the programs they start.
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

} // namespace platform
