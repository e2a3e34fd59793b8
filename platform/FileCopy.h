// Copying a regular file so that its target is never left half written.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// Copies the regular file `source` (a link there is refused, not followed) into a temporary file beside
/// `target`, with the source's permissions and last-write time, flushed to disk, and renames it over target:
/// target is either the old file or the complete copy. False on failure, when no temporary file is left
/// behind and `why` receives the system's error text.
bool CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* why = nullptr);

/// Copies the regular file `source` (not through a link) to `target`, which is created and must not
/// exist yet (a link there counts), with the source's permissions and last-write time, flushed to disk. False
/// when the name is taken or the copy fails, when a partial copy is removed and `why` receives the system's
/// error text.
bool CopyFileToNewName(const std::filesystem::path& source, const std::filesystem::path& target,
                       std::string* why = nullptr);

/// Copies the bytes of the regular file `source` (not through a link) into the file open for writing on
/// `out`, gives it the source's permissions and last-write time and flushes it to disk. False when it
/// could not, with errno saying why.
bool CopyFileInto(const std::filesystem::path& source, int out);

} // namespace platform
