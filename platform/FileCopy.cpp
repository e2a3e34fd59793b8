// Copying a regular file so that its target is never left half written.
#include "platform/FileCopy.h"

#include "platform/Descriptor.h"
#include "platform/FileSteps.h"
#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// The constant false lets a failing caller store the error text and return in one statement; a
// null `why` just drops the text.
bool Why(std::string* why, int code) {
    if (why != nullptr) {
        *why = std::strerror(code);
    }
    return false;
}

} // namespace

// A copy is the same file in another place: an update compares last-write times, and a restore must
// leave them as they were.
bool CopyFileInto(const std::filesystem::path& source, int out) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, so the regular-file
    // check below gets to refuse it.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(in, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        ok = false;
        errno = EINVAL;
    }
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = WriteAllToDescriptor(out, std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    // Closing may overwrite errno, which callers read as the cause of a failure.
    const int code = errno;
    ::close(in);
    errno = code;
    // Set only after the last write, which would otherwise move the last-write time; the access
    // time is left alone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    // The mask drops the file type bits, so 0100644 becomes 0644. The flush comes last to cover
    // mode and times too.
    return ok && ::fchmod(out, info.st_mode & 07777) == 0 && ::futimens(out, times) == 0 &&
           CountedFsync(out) == 0;
}

bool CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* why) {
    std::filesystem::path temporary;
    int code = 0;
    const int out = CreateTemporaryBeside(target, temporary, code);
    if (out < 0) {
        return Why(why, code);
    }
    bool ok = CopyFileInto(source, out);
    code = errno;
    // A failed close counts as a failed copy, but never replaces an earlier error.
    if (::close(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && RenameStep(temporary, target) == 0) {
        return true;
    }
    // With `ok` still true it was the rename that failed; its errno is taken before the unlink can
    // change it.
    code = ok ? errno : code;
    UnlinkStep(temporary);
    return Why(why, code);
}

bool CopyFileToNewName(const std::filesystem::path& source, const std::filesystem::path& target,
                       std::string* why) {
    const int out = CreateStep(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        return Why(why, errno);
    }
    bool ok = CopyFileInto(source, out);
    int code = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        // O_EXCL guarantees that this call created the file, so no one else's is removed.
        UnlinkStep(target);
        return Why(why, code);
    }
    return true;
}

} // namespace platform
