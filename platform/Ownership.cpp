// Users and what they own: the effective user, the owner of a file, file systems mounted read-only.
#include "platform/Ownership.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

UserId EffectiveUserId() {
    return ::geteuid();
}

std::optional<UserId> OwnerOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_uid;
}

bool IsOnReadOnlyFileSystem(const std::filesystem::path& path) {
    struct statvfs volume {};
    return ::statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
}

} // namespace platform
