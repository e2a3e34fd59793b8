// The scheduling priority of the calling thread.
#pragma once

namespace platform {

// With VARNEL_KEEP_THREAD_PRIORITY set to anything but empty, neither function changes the priority
// and both return false: the test programs run the program's shutdown and its training threads many
// times in one process, which then goes on with the next cases and starts child programs, and a
// lowered thread of theirs gets a core only when the machine has one to spare.

/// Moves the calling thread (only it, not the process) to the lowest priority there is: the idle
/// scheduling class, or a nice value of 19 where that class is refused. True when one of them took.
bool LowerCurrentThreadPriority();

/// Gives the calling thread (only it) the highest nice value, 19, within its scheduling class: it yields
/// to other programs without being starved by them as in the idle class. True when it took.
bool NiceCurrentThread();

} // namespace platform
