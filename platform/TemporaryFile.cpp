// A temporary file beside a target, written through the one descriptor it was created with.
#include "platform/TemporaryFile.h"

#include "platform/Descriptor.h"
#include "platform/FileSteps.h"
#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

TemporaryFile::TemporaryFile(const std::filesystem::path& target) {
    int code = 0;
    fd_ = CreateTemporaryBeside(target, path_, code);
    if (fd_ < 0) {
        path_.clear();
        Fail("cannot create a temporary file beside \"" + target.string() + "\": " + std::strerror(code));
    }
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

bool TemporaryFile::Fail(std::string text) {
    failed_ = true;
    if (error_.empty()) {
        error_ = std::move(text);
    }
    return false;
}

bool TemporaryFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) {
        return Fail("\"" + path_.string() + "\" is not open for writing");
    }
    return WriteAllToDescriptor(fd_, bytes) ||
           Fail("cannot write \"" + path_.string() + "\": " + std::strerror(errno));
}

std::FILE* TemporaryFile::Stream() {
    if (stream_ == nullptr && fd_ >= 0 && !failed_) {
        // The stream owns a copy of the descriptor, so that closing it leaves the file's own open.
        const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        stream_ = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
        if (stream_ == nullptr) {
            if (copy >= 0) {
                ::close(copy);
            }
            Fail("cannot write \"" + path_.string() + "\": " + std::strerror(errno));
        }
    }
    return stream_;
}

bool TemporaryFile::CloseStream() {
    if (stream_ == nullptr) {
        return true;
    }
    const bool ok = std::ferror(stream_) == 0 && std::fclose(stream_) == 0;
    stream_ = nullptr;
    return ok || Fail("cannot write \"" + path_.string() + "\"");
}

bool TemporaryFile::Close() {
    const bool streamed = CloseStream();
    if (fd_ >= 0 && ::close(fd_) != 0) {
        Fail("cannot write \"" + path_.string() + "\": " + std::strerror(errno));
    }
    fd_ = -1;
    return streamed && !failed_;
}

bool TemporaryFile::ReplaceTarget(const std::filesystem::path& target, const unsigned* mode, bool sync) {
    if (finished_ && !failed_ && !moved_) {
        std::string why;
        moved_ = true; // moved, or removed on failure
        return RenameFinishedTemporary(path_, identity_, target, &why, finishedSync_) || Fail(why);
    }
    if (!CloseStream() || fd_ < 0 || failed_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() + "\" was not written");
    }
    const int fd = fd_;
    fd_ = -1;
    std::string why;
    if (!ReplaceWithOpenTemporary(fd, path_, target, mode, &why, sync)) {
        moved_ = true; // removed already
        return Fail(why);
    }
    moved_ = true;
    return true;
}

bool TemporaryFile::MoveFinished(const std::filesystem::path& target) {
    if (!finished_ || failed_ || moved_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() + "\" was not written");
    }
    std::string why;
    moved_ = true; // moved, or removed on failure
    return RenameFinishedTemporary(path_, identity_, target, &why, false) || Fail(why);
}

bool TemporaryFile::Finish(const std::filesystem::path& target, const unsigned* mode, bool sync) {
    if (!CloseStream() || fd_ < 0 || failed_) {
        return Fail("cannot save \"" + target.string() + "\": \"" + path_.string() + "\" was not written");
    }
    const int fd = fd_;
    fd_ = -1;
    std::string why;
    if (!FinishOpenTemporary(fd, path_, target, identity_, mode, &why, sync)) {
        moved_ = true; // removed already
        return Fail(why);
    }
    finished_ = true;
    finishedSync_ = sync;
    return true;
}

} // namespace platform
