// The scheduling priority of the calling thread.
#pragma once

namespace platform {

/// Moves the calling thread (only it, not the process) to the lowest priority there is: the idle
/// scheduling class, or a nice value of 19 where that class is refused. True when one of them took.
bool LowerCurrentThreadPriority();

} // namespace platform
