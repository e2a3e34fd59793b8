// Facts about the running system and thread, for diagnostics.
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

std::string OperatingSystemDescription() {
    utsname info{};
    if (::uname(&info) != 0) {
        return "unknown system";
    }
    return std::string(info.sysname) + " " + info.release + " " + info.version + " " + info.machine;
}

unsigned long CurrentThreadId() {
    return static_cast<unsigned long>(::gettid());
}

} // namespace platform
