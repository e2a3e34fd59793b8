// The version of the program, compiled into every binary.
#pragma once

namespace platform {

/// The project version ("major.minor.patch").
const char* VarnelVersion();

} // namespace platform
