// Whole-file reads and atomic whole-file saves.
#pragma once

#include "platform/SaveTarget.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// Outcome of reading a whole file: the bytes, or why there are none. A missing file is told apart from
/// one that exists but cannot be read, so that a writer never replaces a file it could not read.
struct FileReadResult {
    enum class Status { kOk, kMissing, kError };
    Status status = Status::kMissing;
    std::string bytes;
    std::string error; ///< readable reason when status is kError
};

/// Largest file the settings readers accept; a bigger one is treated as damaged.
inline constexpr std::size_t kMaxSettingsFileBytes = 64u * 1024u * 1024u;

/// Reads the whole file; a file larger than maxBytes is an error, and so is anything but a regular file
/// (a FIFO, a device or a folder is refused without being read).
FileReadResult ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxSettingsFileBytes);

/// Saves bytes as the new content of file: writes a temporary file beside it, flushes it to disk and
/// renames it over the target. A symbolic link at file is followed, so the file it names is replaced,
/// unless another user planted it in a shared folder (ResolveSaveTarget): then nothing is written. An
/// existing file keeps its permissions. On failure the old file stays as it was, the temporary file is
/// removed, false is returned and, when error is given, it receives a readable reason.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error = nullptr);
/// The same with the new file's permissions set to `mode` (for example 0755 for a launcher) before it
/// takes the target's place.
bool WriteFileAtomicallyWithMode(const std::filesystem::path& file, std::string_view bytes, unsigned mode,
                                 std::string* error = nullptr);

/// Saves bytes through a temporary file renamed over the target, like WriteFileAtomically, but flushes
/// nothing to disk: for writers of many files that flush them all at once with SyncFileSystem at the end.
/// A failure still leaves no partial file (the temporary file is removed, the target stays as it was).
bool WriteFileAtomicallyUnsynced(const std::filesystem::path& file, std::string_view bytes,
                                 std::string* error = nullptr);

/// Flushes everything written to the file system holding `path` (file data and folder entries) to disk,
/// in one call; false when it cannot be done.
bool SyncFileSystem(const std::filesystem::path& path);

} // namespace platform
