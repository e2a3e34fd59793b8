// The steps that change a folder (create, link, rename, unlink, make or remove a folder) or flush it to
// disk, each one asked of a hook first, so that tests can fail it or stop the process right there.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace platform {

/// The kind of a step.
enum class FileStep { kCreate, kLink, kRename, kUnlink, kSync, kMakeFolder, kRemoveFolder };

/// Called right before each step with its kind and the path it changes (a rename's and a link's new
/// name, a sync's file or folder); a non-zero error number makes the step fail with it, untried.
using FileStepHook = int (*)(FileStep step, const std::filesystem::path& path);

/// Sets the hook (null: none) and returns the one set before. For tests.
FileStepHook SetFileStepHook(FileStepHook hook);

/// open(path, flags, mode) for a new file: the descriptor, or -1 with errno set.
int CreateStep(const std::filesystem::path& path, int flags, mode_t mode);
/// link(from, to): 0, or -1 with errno set.
int LinkStep(const std::filesystem::path& from, const std::filesystem::path& to);
/// rename(from, to): 0, or -1 with errno set.
int RenameStep(const std::filesystem::path& from, const std::filesystem::path& to);
/// unlink(path): 0, or -1 with errno set.
int UnlinkStep(const std::filesystem::path& path);
/// mkdir(path, mode): 0, or -1 with errno set.
int MakeFolderStep(const std::filesystem::path& path, mode_t mode = 0777);
/// rmdir(path), of an empty folder: 0, or -1 with errno set.
int RemoveFolderStep(const std::filesystem::path& path);
/// fsync of the open file or folder `fd`, which is `path` (counted for DiskSyncCount): 0, or -1 with errno
/// set.
int SyncStep(int fd, const std::filesystem::path& path);
/// Opens the folder and flushes its entries to disk: 0, or -1 with errno set.
int SyncFolderStep(const std::filesystem::path& folder);

} // namespace platform
