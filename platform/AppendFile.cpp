// Files written in place rather than replaced: appending to a log, creating an empty flag file.
#include "platform/AppendFile.h"

#include "platform/Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace platform {

bool AppendToFile(const std::filesystem::path& file, std::string_view bytes, AppendMode mode,
                  std::string_view headerOfNewFile) {
    // With O_APPEND each write lands at the file's current end, even if another process has added
    // to the file since it was opened.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == AppendMode::kReplace ? O_TRUNC : O_APPEND);
    const int fd = ::open(file.c_str(), flags, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    std::string withHeader;
    // The size is asked of the open descriptor, not the path, so it describes the very file
    // written below.
    if (mode == AppendMode::kAppend && !headerOfNewFile.empty() && ::fstat(fd, &info) == 0 &&
        info.st_size == 0) {
        // `bytes` views this buffer until the write, so it is declared outside the block.
        withHeader = std::string(headerOfNewFile).append(bytes);
        bytes = withHeader;
    }
    const bool written = WriteAllToDescriptor(fd, bytes);
    // Closing comes first in the condition so that a failed write still releases the descriptor.
    return ::close(fd) == 0 && written;
}

bool CreateNewEmptyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace platform
