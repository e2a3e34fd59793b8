// A temporary file beside a target, written through the one descriptor it was created with.
#include "platform/TemporaryFile.h"

#include "platform/Descriptor.h"
#include "platform/FileCopy.h"
#include "platform/FileSteps.h"
#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

// Stages new content under a temporary name next to a target, then renames it over the target in
// one step (ReplaceTarget) or two (Finish, later MoveFinished). Bytes go in through fd_, either
// directly by Write or by a stdio stream on a duplicate of it, and that stream is closed before
// the descriptor is handed on. Failures go through Fail, whose failed_ flag makes later writes and
// moves refuse. The destructor removes the name in path_ unless moved_ is set, so a failed
// creation clears path_.
TemporaryFile::TemporaryFile(const std::filesystem::path& target, StaleSweep sweep) {
    int code = 0;
    fd_ = CreateTemporaryBeside(target, path_, code, sweep);
    if (fd_ < 0) {
        path_.clear();
        Fail("cannot create a temporary file beside \"" + target.string() + "\": " + std::strerror(code),
             code);
    }
}

// Tries a hard link first and copies only for the error codes that mean a link is not possible
// here. The result is never null, but it may have failed: the outcome of Finish on the copy shows
// only in IsFinished() and Error().
std::unique_ptr<TemporaryFile> TemporaryFile::SecondNameOf(const std::filesystem::path& source,
                                                           const std::filesystem::path& target) {
    std::unique_ptr<TemporaryFile> file(new TemporaryFile());
    struct stat info {};
    // lstat does not follow links, so a symbolic link as `source` is refused with EINVAL instead
    // of its target being linked.
    const bool found = ::lstat(source.c_str(), &info) == 0;
    if (!found || !S_ISREG(info.st_mode)) {
        // A missing file says so; anything but a plain file cannot be moved by a set.
        const int code = found ? EINVAL : errno;
        file->Fail("cannot move \"" + source.string() + "\": " + std::strerror(code), code);
        return file;
    }
    const int code = LinkTemporaryBeside(source, target, file->path_);
    struct stat linked {};
    if (code == 0 && ::lstat(file->path_.c_str(), &linked) == 0) {
        file->identity_ = {linked.st_dev, linked.st_ino};
        file->finished_ = true;
        return file;
    }
    // A folder that allows no second name for a file (or a file that has as many as it may) gets a copy.
    if (code != EPERM && code != EMLINK && code != EOPNOTSUPP && code != ENOSYS) {
        // A zero code here means the link was made but lstat on it failed, so the reason is in
        // errno. path_ still names that link, and dropping the object removes it.
        const int failed = code != 0 ? code : errno;
        file->Fail("cannot give \"" + source.string() + "\" a second name beside \"" + target.string() +
                       "\": " + std::strerror(failed),
                   failed);
        return file;
    }
    file->path_.clear();
    auto copy = std::make_unique<TemporaryFile>(target, StaleSweep::kSweptAlready);
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    const unsigned mode = info.st_mode & 07777;
    if (copy->IsOpen() && !CopyFileInto(source, copy->fd_)) {
        const int failed = errno;
        copy->Fail("cannot copy \"" + source.string() + "\": " + std::strerror(failed), failed);
    } else if (copy->IsOpen()) {
        copy->Finish(target, &mode);
    }
    return copy;
}

TemporaryFile::~TemporaryFile() {
    CloseStream();
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!path_.empty() && !moved_) {
        UnlinkStep(path_);
    }
}

// The first failure wins, text and number together. After a Write that failed with ENOSPC, the
// "was not written" of a following ReplaceTarget does not hide the full disk. Returns false so
// that callers can return it directly.
bool TemporaryFile::Fail(std::string text, int code) {
    failed_ = true;
    if (error_.empty()) {
        error_ = std::move(text);
        errorNumber_ = code;
    }
    return false;
}

std::string TemporaryFile::Reason() const {
    return errorNumber_ != 0 ? std::string(std::strerror(errorNumber_)) : error_;
}

void TemporaryFile::NoteWriteFailure(int code) {
    Fail("cannot write \"" + path_.string() + "\": " + std::strerror(code), code);
}

bool TemporaryFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) {
        return Fail("\"" + path_.string() + "\" is not open for writing", 0);
    }
    if (WriteAllToDescriptor(fd_, bytes)) {
        return true;
    }
    const int code = errno;
    return Fail("cannot write \"" + path_.string() + "\": " + std::strerror(code), code);
}

std::FILE* TemporaryFile::Stream() {
    if (stream_ == nullptr && fd_ >= 0 && !failed_) {
        // The stream owns a copy of the descriptor, so that closing it leaves the file's own open.
        const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        stream_ = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
        if (stream_ == nullptr) {
            // Saved before close, which may overwrite errno.
            const int code = errno;
            if (copy >= 0) {
                ::close(copy);
            }
            Fail("cannot write \"" + path_.string() + "\": " + std::strerror(code), code);
        }
    }
    return stream_;
}

// Also true when there is no stream, even after an earlier failure, so callers test failed_ as
// well.
bool TemporaryFile::CloseStream() {
    if (stream_ == nullptr) {
        return true;
    }
    // Must be asked before fclose, after which the stream may no longer be touched.
    const bool written = std::ferror(stream_) == 0;
    const bool closed = std::fclose(stream_) == 0;
    // A failed write of the stream noted its error number when it happened; a failed close says it now.
    const int code = written && !closed ? errno : 0;
    stream_ = nullptr;
    return (written && closed) || Fail("cannot write \"" + path_.string() + "\"", code);
}

bool TemporaryFile::Close() {
    const bool streamed = CloseStream();
    if (fd_ >= 0 && ::close(fd_) != 0) {
        const int code = errno;
        Fail("cannot write \"" + path_.string() + "\": " + std::strerror(code), code);
    }
    // Cleared even when close failed, so the destructor cannot close a number that may by then
    // belong to another file. ReplaceTarget and Finish refuse from here on.
    fd_ = -1;
    return streamed && !failed_;
}

bool TemporaryFile::ReplaceTarget(const std::filesystem::path& target, const unsigned* mode, bool sync) {
    if (finished_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() +
                        "\" was finished to be moved later (MoveFinished)",
                    0);
    }
    // Closing the stream comes first because it pushes buffered bytes into the file, and a failure
    // there must stop the replacement.
    if (!CloseStream() || fd_ < 0 || failed_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() + "\" was not written", 0);
    }
    const int fd = fd_;
    // The descriptor now belongs to the call below; the destructor must not close it a second
    // time.
    fd_ = -1;
    std::string why;
    if (!ReplaceWithOpenTemporary(fd, path_, target, mode, &why, sync)) {
        const int code = errno;
        moved_ = true; // removed already
        return Fail(why, code);
    }
    moved_ = true;
    return true;
}

bool TemporaryFile::MoveFinished(const std::filesystem::path& target) {
    if (!finished_ || failed_ || moved_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() + "\" was not written", 0);
    }
    std::string why;
    // Set before the rename because path_ is no longer ours whichever way it ends. It also makes a
    // second call refuse.
    moved_ = true; // moved, or removed on failure
    if (RenameFinishedTemporary(path_, identity_, target, &why, false)) {
        return true;
    }
    const int code = errno;
    return Fail(why, code);
}

// Fills identity_, which MoveFinished hands to the rename. A second call finds no descriptor,
// fails and sets failed_, which blocks MoveFinished too.
bool TemporaryFile::Finish(const std::filesystem::path& target, const unsigned* mode, bool sync) {
    if (!CloseStream() || fd_ < 0 || failed_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() + "\" was not written", 0);
    }
    const int fd = fd_;
    fd_ = -1;
    std::string why;
    if (!FinishOpenTemporary(fd, path_, target, identity_, mode, &why, sync)) {
        const int code = errno;
        moved_ = true; // removed already
        return Fail(why, code);
    }
    finished_ = true;
    return true;
}

} // namespace platform
