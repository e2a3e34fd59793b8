// Facts about the running system and thread, for diagnostics.
#pragma once

#include <string>

namespace platform {

/// The kernel as uname reports it: "sysname release version machine"; "unknown system" when it fails.
std::string OperatingSystemDescription();

/// The kernel's id of the calling thread.
unsigned long CurrentThreadId();

} // namespace platform
