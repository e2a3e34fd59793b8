// The process's environment variables.
#pragma once

namespace platform {

/// Sets the environment variable `name` to `value` unless it is set already (then the user's value
/// holds). Not safe while other threads read the environment: call it before they start.
void SetEnvironmentDefault(const char* name, const char* value);

} // namespace platform
