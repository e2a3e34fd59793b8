// Whole-file reads and atomic whole-file saves.
#include "platform/WholeFile.h"

#include "platform/RegularFile.h"
#include "platform/TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Reads files whole into memory up to a size limit, and saves them by way of a temporary file so
// that a failed write leaves the old content in place. The three save functions differ only in the
// mode and sync arguments they pass to SaveThroughTemporary. SyncFileSystem flushes a whole file
// system at once, which also covers files saved there without a sync.
std::string ErrnoText(const std::string& what, const std::filesystem::path& file, int code) {
    return what + " \"" + file.string() + "\": " + std::strerror(code);
}

bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

/// Writes bytes through a temporary file renamed over the target; the temporary file gets `mode`, or the
/// target's permissions when none is given. With `sync` the file is flushed before the rename and its
/// folder after it.
bool SaveThroughTemporary(const std::filesystem::path& file, std::string_view bytes, const unsigned* mode,
                          bool sync, std::string* error) {
    // Resolved first, so that the temporary file is made beside the file really replaced and the
    // rename does not overwrite a link.
    const std::optional<std::filesystem::path> target = ResolveSaveTarget(file, error);
    if (!target) {
        return false;
    }
    TemporaryFile temporary(*target);
    // If the temporary file was never created, Write fails as well, but Error() still gives the
    // creation's reason because the first failure is kept.
    if (!temporary.Write(bytes) || !temporary.ReplaceTarget(*target, mode, sync)) {
        return Fail(error, temporary.Error());
    }
    return true;
}

} // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
    FileReadResult result;
    OpenFailure failure;
    const int fd = OpenRegularFile(file, &failure);
    if (fd < 0) {
        result.status = failure.missing ? FileReadResult::Status::kMissing : FileReadResult::Status::kError;
        result.error = failure.reason;
        return result;
    }
    // Set before the loop, so an empty file gives kOk with no bytes.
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
        // Checked before appending, so a file of exactly maxBytes passes. With a limit of 100000
        // and full reads, the second block would make 131072 bytes, and the result becomes an
        // error without the first 65536.
        if (result.bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            result = {FileReadResult::Status::kError, {}, "file too large: \"" + file.string() + "\""};
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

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
    // An empty path, as parent_path() gives for a bare file name, means the current folder.
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    CountDiskSync();
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace platform
