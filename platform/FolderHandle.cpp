// A folder held open by a descriptor, and a short name for it that stays valid however long its path.
#include "platform/FolderHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

FolderHandle::FolderHandle(const std::filesystem::path& folder) {
    // O_PATH opens without reading; with O_NOFOLLOW and O_DIRECTORY a link there is refused.
    fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
    }
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string FolderHandle::Name() const {
    return fd_ >= 0 ? "/proc/self/fd/" + std::to_string(fd_) : std::string();
}

} // namespace platform
