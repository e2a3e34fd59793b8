// Checks and conversions for file names that come from outside the program.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// True when the name can be used as a single file name inside a folder the program chooses: not empty,
/// not "." or "..", no "..", no separator ('/' or '\\') and no control character.
bool IsBareFileName(std::string_view name);

/// Whether `text` holds a control character (a byte below the blank, or DEL), which no name the program
/// makes has and which the system takes for the end of a path (NUL) or shows as no character at all.
bool HasControlCharacter(std::string_view text);

/// Converts a path stored with backslashes (as older files write them) into a native path.
std::filesystem::path PathFromStored(std::string_view stored);

/// Makes a bare file name from any text: characters other than letters, digits, '.', '-' and '_' become '_',
/// two dots in a row become "._", the result is cut to 200 characters and always passes IsBareFileName.
std::string SanitizeFileName(std::string_view text);

/// The folder a file's path names: its parent, "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

/// A folder named by a path that may end in a separator, without that separator.
std::filesystem::path FolderPath(const std::filesystem::path& folder);

/// The most bytes the name of a file in `folder` may have: what its file system takes for a name
/// (pathconf's _PC_NAME_MAX of the folder, or of the nearest folder above it that exists; NAME_MAX
/// where none says), and no more than the longest path (PATH_MAX, its terminating null counted) leaves
/// after the folder's path as written and a separator. 0 when the folder's path leaves no room.
std::size_t MaxFileNameBytes(const std::filesystem::path& folder);

/// The path in double quotes, as messages name files and folders.
std::string QuotedPath(const std::filesystem::path& path);

} // namespace platform
