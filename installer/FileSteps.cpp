// The file operations of an install or restore, each leaving its target as it was when it fails.
#include "installer/FileSteps.h"

#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxVariants = 999;

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// Copies the bytes of source into the open descriptor and gives it the source's permissions. On
/// failure errno tells why.
bool CopyInto(const fs::path& source, int out) {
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
        ok = WriteAll(out, buffer, static_cast<std::size_t>(got));
    }
    const int code = errno;
    ::close(in);
    errno = code;
    return ok && ::fchmod(out, info.st_mode & 07777) == 0 && ::fsync(out) == 0;
}

bool Why(std::string* why, int code) {
    if (why != nullptr) {
        *why = std::strerror(code);
    }
    return false;
}

/// Copies a file or a folder tree to `to`, which must not exist; links are copied as links.
bool CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) {
        return false;
    }
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
        return !ec;
    }
    if (fs::is_regular_file(status)) {
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            return false;
        }
        const bool ok = CopyInto(from, out);
        return ::close(out) == 0 && ok;
    }
    if (!fs::is_directory(status) || !fs::create_directory(to, ec) || ec) {
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (!CopyTree(entry.path(), to / entry.path().filename())) {
            return false;
        }
    }
    fs::permissions(to, status.permissions(), ec);
    return !ec;
}

bool IsCrossDevice(const std::error_code& ec) {
    return ec == std::errc::cross_device_link;
}

} // namespace

bool ExistsAt(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool CopyFileAtomically(const fs::path& source, const fs::path& target, std::string* why) {
    fs::path temporary;
    int code = 0;
    const int out = platform::CreateTemporaryBeside(target, temporary, code);
    if (out < 0) {
        return Why(why, code);
    }
    bool ok = CopyInto(source, out);
    code = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    code = ok ? errno : code;
    ::unlink(temporary.c_str());
    return Why(why, code);
}

std::optional<std::string> FreeNameIn(const fs::path& folder, const std::string& name) {
    if (!ExistsAt(folder / name)) {
        return name;
    }
    for (int n = 1; n <= kMaxVariants; ++n) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "~%03d", n);
        const std::string variant = name + suffix;
        if (!ExistsAt(folder / variant)) {
            return variant;
        }
    }
    return std::nullopt;
}

bool CopyFileToFreeName(const fs::path& source, const fs::path& folder, const std::string& name) {
    const fs::path target = folder / name;
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        return false;
    }
    bool ok = CopyInto(source, out);
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(target.c_str());
    }
    return ok;
}

bool MoveElement(const fs::path& from, const fs::path& to) {
    return !ExistsAt(to) && MoveOver(from, to);
}

bool MoveOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) {
        return true;
    }
    if (!IsCrossDevice(ec)) {
        return false;
    }
    fs::path temporary = to;
    temporary += ".restore-" + std::to_string(::getpid());
    if (!CopyTree(from, temporary)) {
        fs::remove_all(temporary, ec);
        return false;
    }
    fs::rename(temporary, to, ec);
    if (ec) {
        fs::remove_all(temporary, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

} // namespace vandre
