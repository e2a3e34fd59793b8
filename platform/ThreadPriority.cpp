// The scheduling priority of the calling thread.
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

/// The highest nice value: the thread runs only when nothing else wants the processor.
constexpr int kLowestNice = 19;

} // namespace

bool LowerCurrentThreadPriority() {
    sched_param param{};
    param.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0) {
        return true;
    }
    return NiceCurrentThread();
}

bool NiceCurrentThread() {
    // On Linux the nice value of a thread id applies to that thread alone.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, kLowestNice) == 0;
}

} // namespace platform
