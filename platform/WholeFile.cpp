// Whole-file reads and atomic whole-file saves.
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

std::atomic<unsigned long> g_diskSyncs{0};

int CountedFsync(int fd) {
    g_diskSyncs.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd);
}

std::string ErrnoText(const std::string& what, const std::filesystem::path& file, int code) {
    return what + " \"" + file.string() + "\": " + std::strerror(code);
}

bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Follows a symbolic link so that saving replaces the file it names instead of the link itself.
std::filesystem::path ResolveTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_symlink(file, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
        if (!ec) {
            return resolved;
        }
    }
    return file;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Best effort: the rename is already done, a failed folder sync only weakens crash safety.
        CountedFsync(fd);
        ::close(fd);
    }
}

} // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
    FileReadResult result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? FileReadResult::Status::kMissing
                                                            : FileReadResult::Status::kError;
        result.error = ErrnoText("cannot open", file, errno);
        return result;
    }
    result.status = FileReadResult::Status::kOk;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result = {FileReadResult::Status::kError, {}, ErrnoText("cannot read", file, errno)};
            break;
        }
        if (got == 0) {
            break;
        }
        if (result.bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            result = {FileReadResult::Status::kError, {}, "file too large: \"" + file.string() + "\""};
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          int& errorCode) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A name taken by someone else is skipped.
        if (fd >= 0 || errno != EEXIST) {
            errorCode = errno;
            return fd;
        }
    }
    errorCode = EEXIST;
    return -1;
}

namespace {

/// Writes bytes through a temporary file renamed over the target; the temporary file gets `mode`, or the
/// target's permissions when none is given. With `sync` the file is flushed before the rename and its
/// folder after it.
bool SaveThroughTemporary(const std::filesystem::path& file, std::string_view bytes, const unsigned* mode,
                          bool sync, std::string* error) {
    const std::filesystem::path target = ResolveTarget(file);
    std::filesystem::path temporary;
    int code = 0;
    const int fd = CreateTemporaryBeside(target, temporary, code);
    if (fd < 0) {
        return Fail(error, ErrnoText("cannot create a temporary file beside", target, code));
    }
    struct stat old {};
    if (mode != nullptr) {
        ::fchmod(fd, *mode & 07777);
    } else if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    bool ok = WriteAll(fd, bytes);
    code = errno;
    if (ok && sync && CountedFsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return Fail(error, ErrnoText("cannot save", target, code));
    }
    if (sync) {
        SyncFolder(target.parent_path());
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    return SaveThroughTemporary(file, bytes, nullptr, true, error);
}

bool WriteFileAtomicallyWithMode(const std::filesystem::path& file, std::string_view bytes, unsigned mode,
                                 std::string* error) {
    return SaveThroughTemporary(file, bytes, &mode, true, error);
}

bool WriteFileAtomicallyUnsynced(const std::filesystem::path& file, std::string_view bytes,
                                 std::string* error) {
    return SaveThroughTemporary(file, bytes, nullptr, false, error);
}

bool SyncFileSystem(const std::filesystem::path& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    g_diskSyncs.fetch_add(1, std::memory_order_relaxed);
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

unsigned long DiskSyncCount() {
    return g_diskSyncs.load(std::memory_order_relaxed);
}

} // namespace platform
