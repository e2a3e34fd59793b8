// The scheduling priority of the calling thread.
#pragma once

namespace platform {

/// Moves the calling thread (only it, not the process) to the lowest priority there is: the idle
/// scheduling class, or a nice value of 19 where that class is refused. True when one of them took.
bool LowerCurrentThreadPriority();

/// Gives the calling thread (only it) the highest nice value, 19, within its scheduling class: it yields
/// to other programs without being starved by them as in the idle class. True when it took.
bool NiceCurrentThread();

} // namespace platform
