// Writing to an open file descriptor: the loop the platform's writers share.
#pragma once

#include <string_view>

namespace platform {

/// Writes all of `bytes` to the open descriptor `fd`, going on after interrupted and partial writes.
/// False when a write fails (errno tells why).
bool WriteAllToDescriptor(int fd, std::string_view bytes);

} // namespace platform
