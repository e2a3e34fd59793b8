// The process's environment variables.
#include "platform/Environment.h"

#include <cstdlib>

namespace platform {

void SetEnvironmentDefault(const char* name, const char* value) {
    ::setenv(name, value, 0);
}

} // namespace platform
