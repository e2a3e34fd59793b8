// Opening a file the user named for reading, only when it is a regular file.
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

int Fail(OpenFailure* failure, const std::filesystem::path& file, int code, const char* why = nullptr) {
    if (failure != nullptr) {
        failure->missing = code == ENOENT || code == ENOTDIR;
        failure->cause = why != nullptr ? why : std::strerror(code);
        failure->reason = "cannot open \"" + file.string() + "\": " + failure->cause;
    }
    return -1;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe (FIFO), not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return "it is a device, not a regular file";
}

} // namespace

int OpenRegularFile(const std::filesystem::path& file, OpenFailure* failure) {
    // A look before opening keeps devices from being opened at all (opening some has effects of its
    // own); the check that counts is the one on the descriptor below.
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) {
        return Fail(failure, file, errno);
    }
    if (!S_ISREG(before.st_mode)) {
        return Fail(failure, file, EINVAL, KindOf(before.st_mode));
    }
    // Non-blocking, so that a FIFO put in the file's place meanwhile does not wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return Fail(failure, file, errno);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int code = errno;
        ::close(fd);
        return Fail(failure, file, code);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Fail(failure, file, EINVAL, KindOf(opened.st_mode));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return Fail(failure, file, code);
    }
    return fd;
}

bool OpenRegularStream(std::ifstream& in, const std::filesystem::path& file, OpenFailure* failure) {
    const int fd = OpenRegularFile(file, failure);
    if (fd < 0) {
        return false;
    }
    // The descriptor's own entry names the checked file, whatever happens to the path meanwhile.
    in.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
    ::close(fd);
    if (!in.is_open()) {
        Fail(failure, file, errno);
        return false;
    }
    return true;
}

void CFileCloser::operator()(std::FILE* file) const noexcept {
    std::fclose(file);
}

CFile OpenRegularCFile(const std::filesystem::path& file, OpenFailure* failure, std::uint64_t* size) {
    const int fd = OpenRegularFile(file, failure);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    std::FILE* stream = ::fstat(fd, &info) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (stream == nullptr) {
        const int code = errno;
        ::close(fd);
        Fail(failure, file, code);
        return nullptr;
    }
    if (size != nullptr) {
        *size = static_cast<std::uint64_t>(info.st_size);
    }
    return CFile(stream);
}

} // namespace platform
