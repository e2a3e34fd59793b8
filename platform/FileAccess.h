// What this process may do with a file: read it, write it, run it.
#pragma once

#include <filesystem>

namespace platform {

/// Whether this process may read `path` (its real user's permissions, as the system judges them).
bool MayRead(const std::filesystem::path& path);
/// Whether this process may write `path` (for a folder: create files in it).
bool MayWrite(const std::filesystem::path& path);
/// Whether this process may run `path`.
bool MayExecute(const std::filesystem::path& path);

} // namespace platform
