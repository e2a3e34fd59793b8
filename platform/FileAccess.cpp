// What this process may do with a file: read it, write it, run it.
#include "platform/FileAccess.h"

#include <unistd.h>

namespace platform {

bool MayRead(const std::filesystem::path& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

bool MayWrite(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool MayExecute(const std::filesystem::path& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

} // namespace platform
