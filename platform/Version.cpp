// The version of the program, compiled into every binary.
#include "platform/Version.h"

namespace platform {

const char* VarnelVersion() {
    return VARNEL_VERSION;
}

} // namespace platform
