// Where an update may write: entries of the update resolved strictly inside their base folder.
#pragma once

#include "platform/Ownership.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandre {

/// The folders below which targets may lie, all in canonical form (symbolic links resolved).
using Areas = std::vector<std::filesystem::path>;

/// An entry of the update split into its relative path and whether it names a folder.
struct RelativeEntry {
    std::filesystem::path path; ///< relative, '/'-separated, without trailing separator
    bool folder = false;        ///< the entry ended with a separator
};

/// Reads an entry as written in an update or record: '\\' and '/' both separate. Nothing when it is
/// empty, absolute, longer than the system's path limit, or holds an empty, "." or ".." component or
/// a control character.
std::optional<RelativeEntry> ParseRelativeEntry(std::string_view stored);

/// True when `path` lies strictly inside one of the areas (compared component by component).
bool IsStrictlyInside(const std::filesystem::path& path, const Areas& areas);

/// The canonical form of a path that may not exist yet: the symbolic links of its existing parents
/// resolved, and the last component too when it is a link (a dangling link gives nothing).
std::optional<std::filesystem::path> CanonicalTarget(const std::filesystem::path& path);

/// The target of an entry below base, in canonical form, when it lies strictly inside one of the
/// areas; nothing for an unsafe entry or one that leads out (through "..", an absolute path or a link).
std::optional<std::filesystem::path> ResolveTarget(const std::filesystem::path& base, std::string_view stored,
                                                   const Areas& areas, bool* folder = nullptr);

/// Why ResolveTarget refuses the entry, as a short German phrase for the log; empty when it does not.
std::string WhyRefused(const std::filesystem::path& base, std::string_view stored, const Areas& areas);

/// A full path read from a backup record, in canonical form, when it lies strictly inside an area.
std::optional<std::filesystem::path> ResolveRecordPath(std::string_view stored, const Areas& areas,
                                                       bool* folder = nullptr);
/// Why ResolveRecordPath refuses the path; empty when it does not.
std::string WhyRecordRefused(std::string_view stored, const Areas& areas);

/// The canonical form of a folder, or nothing when it cannot be resolved.
std::optional<std::filesystem::path> CanonicalFolder(const std::filesystem::path& folder);

/// Where program files and data files of an installation may lie: its bin/ and share/varnel/ in the
/// installed layout, else the root itself. Empty when the root cannot be resolved.
Areas ProgramAreas(const std::filesystem::path& installRoot);

/// True when the root of the installation may be updated by this user: owned by effectiveUid, with
/// the owner's write permission, on a file system mounted writable.
bool IsOwnWritableRoot(const std::filesystem::path& root, platform::UserId effectiveUid);

/// True when the file is a regular file and not a symbolic link (sources taken from the update folder).
bool IsPlainFile(const std::filesystem::path& file);

/// True when the folder is a folder and not a symbolic link.
bool IsPlainFolder(const std::filesystem::path& folder);

} // namespace vandre
