// The first-run copy of the shipped examples, networks and fugue templates into the user folder.
#pragma once

#include <filesystem>

/// True when the folder holds no entry but the lock file of the style catalogue (kCatalogueLockName,
/// which the program makes in the networks folder and leaves); a missing or unreadable folder counts as
/// empty.
bool IsFolderEmpty(const std::filesystem::path& folder);

/// Copies the folder's files and subfolders into `destination`, creating it. Symbolic links are not
/// followed (they are skipped), so a link loop cannot make the copy recurse; nesting deeper than
/// kMaxCopyDepth is not copied. Logs "Copy <source> to <destination>" for every folder. Returns the
/// number of files copied; like CopyFileContents it leaves flushing them to disk to the caller.
int CopyFolder(const std::filesystem::path& source, const std::filesystem::path& destination);
inline constexpr int kMaxCopyDepth = 32;

/// Copies one file through a temporary file beside the destination, renamed over it when complete, so
/// a failed copy leaves no partial file. A failure is logged and false returned. Nothing is flushed to
/// disk: the caller flushes all its copies at once (platform::SyncFileSystem).
bool CopyFileContents(const std::filesystem::path& source, const std::filesystem::path& destination);

/// What the user folder receives from the program data folder: "Example", "Demo" and "networks" when the
/// folder there is missing or empty, "fugenschemata.xml" when it is missing (never overwritten). A source
/// that does not exist is skipped silently. True when anything was copied: the caller then flushes the
/// copies to disk, all at once (FlushFirstRunCopies).
bool CopyFirstRunData(const std::filesystem::path& programDataFolder,
                      const std::filesystem::path& userFolder);

/// Flushes everything copied into the user folder to disk in one go; a failure is logged.
void FlushFirstRunCopies(const std::filesystem::path& userFolder);
