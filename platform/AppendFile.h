// Files written in place rather than replaced: appending to a log, creating an empty flag file.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

/// How AppendToFile treats what the file holds.
enum class AppendMode {
    kAppend, ///< the bytes go after the file's content
    kReplace ///< the file's content is dropped first
};

/// Writes `bytes` into `file` in place (created, readable and writable by all less the umask, when
/// missing). When appending to a file that is empty, `headerOfNewFile` is written first (a byte-order
/// mark, say), so that every file the appends create begins with it. False when the file cannot be
/// opened or written; what was written stays.
bool AppendToFile(const std::filesystem::path& file, std::string_view bytes,
                  AppendMode mode = AppendMode::kAppend, std::string_view headerOfNewFile = {});

/// Creates `file` empty and private (mode 0600), only when nothing is at its name, not even a link.
/// False when something is there or it cannot be made.
bool CreateNewEmptyFile(const std::filesystem::path& file);

} // namespace platform
