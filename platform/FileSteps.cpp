// The steps that change a folder or flush it to disk, each one asked of a hook first.
#include "platform/FileSteps.h"

#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

std::atomic<FileStepHook> g_hook{nullptr};

/// The hook's verdict on a step: 0 to go on, else the error number the step fails with (errno set).
int Asked(FileStep step, const std::filesystem::path& path) {
    const FileStepHook hook = g_hook.load();
    const int code = hook != nullptr ? hook(step, path) : 0;
    if (code != 0) {
        errno = code;
    }
    return code;
}

} // namespace

FileStepHook SetFileStepHook(FileStepHook hook) {
    return g_hook.exchange(hook);
}

int CreateStep(const std::filesystem::path& path, int flags, mode_t mode) {
    return Asked(FileStep::kCreate, path) != 0 ? -1 : ::open(path.c_str(), flags, mode);
}

int LinkStep(const std::filesystem::path& from, const std::filesystem::path& to) {
    return Asked(FileStep::kLink, to) != 0 ? -1 : ::link(from.c_str(), to.c_str());
}

int RenameStep(const std::filesystem::path& from, const std::filesystem::path& to) {
    return Asked(FileStep::kRename, to) != 0 ? -1 : ::rename(from.c_str(), to.c_str());
}

int UnlinkStep(const std::filesystem::path& path) {
    return Asked(FileStep::kUnlink, path) != 0 ? -1 : ::unlink(path.c_str());
}

int MakeFolderStep(const std::filesystem::path& path, mode_t mode) {
    return Asked(FileStep::kMakeFolder, path) != 0 ? -1 : ::mkdir(path.c_str(), mode);
}

int RemoveFolderStep(const std::filesystem::path& path) {
    return Asked(FileStep::kRemoveFolder, path) != 0 ? -1 : ::rmdir(path.c_str());
}

int SyncStep(int fd, const std::filesystem::path& path) {
    return Asked(FileStep::kSync, path) != 0 ? -1 : CountedFsync(fd);
}

int SyncFolderStep(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const int result = SyncStep(fd, folder);
    const int code = errno;
    ::close(fd);
    errno = code;
    return result;
}

} // namespace platform
