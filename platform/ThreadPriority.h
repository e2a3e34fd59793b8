// The scheduling priority of the calling thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

// With VARNEL_KEEP_THREAD_PRIORITY set to anything but empty, neither function changes the priority
// and both return false: the test and benchmark programs run the program's shutdown and its training
// threads many times in one process, which then goes on with the next cases or benchmarks and starts
// child programs, and a lowered thread of theirs gets a core only when the machine has one to spare.

/// Moves the calling thread (only it, not the process) to the lowest priority there is: the idle
/// scheduling class, or a nice value of 19 where that class is refused. True when one of them took.
bool LowerCurrentThreadPriority();

/// Gives the calling thread (only it) the highest nice value, 19, within its scheduling class: it yields
/// to other programs without being starved by them as in the idle class. True when it took.
bool NiceCurrentThread();

/// A thread's scheduling class (SCHED_OTHER, SCHED_IDLE, ...) and nice value.
struct ThreadPriority {
    int policy = 0;
    int nice = 0;
    bool operator==(const ThreadPriority&) const = default;
};

/// The calling thread's scheduling class and nice value.
ThreadPriority CurrentThreadPriority();

/// Sets VARNEL_KEEP_THREAD_PRIORITY=1 for this process and the programs it starts, unless the
/// environment names the variable already: for the test and benchmark programs. Called by their main
/// functions before anything else.
void KeepThreadPriorities();

/// The calling thread's priority when made, for a program that keeps its priorities to check at its end
/// that nothing lowered its main thread after all: every later case or benchmark, and every program
/// started from that thread, ran at the lowered priority.
class ThreadPriorityCheck {
public:
    ThreadPriorityCheck();

    /// Nothing while the calling thread runs at the priority noted when this was made; otherwise both, as
    /// "scheduling class 0, nice 19; at the start 0, nice 0".
    std::optional<std::string> Changed() const;

private:
    ThreadPriority start_;
};

} // namespace platform
