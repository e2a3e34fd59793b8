// The file operations of an install or restore, each leaving its target as it was when it fails.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vandre {

/// Copies source to a temporary file beside target and renames it over target, so target is either
/// the old file or the complete new one. The copy keeps the source's permissions. False on failure,
/// when no temporary file is left behind and `why` receives the system's error text.
bool CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* why = nullptr);

/// Copies source into folder under `name` only when nothing is there yet (a link included). False
/// when the name is taken or the copy fails; a partial copy is removed.
bool CopyFileToFreeName(const std::filesystem::path& source, const std::filesystem::path& folder,
                        const std::string& name);

/// `name` when nothing of that name is in folder, else the first free "name~NNN" (NNN from 001 on);
/// nothing when all are taken.
std::optional<std::string> FreeNameIn(const std::filesystem::path& folder, const std::string& name);

/// Moves a file or folder to `to` (which must not exist): a rename, or across file systems a copy
/// followed by deleting the source. A failed copy is removed again, so the source stays whole.
bool MoveElement(const std::filesystem::path& from, const std::filesystem::path& to);

/// Moves a kept element back over `to`: a rename, which replaces a file at `to` in one step; across
/// file systems a copy beside `to` renamed over it, then the source deleted.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

/// True when something (a link included) is at path.
bool ExistsAt(const std::filesystem::path& path);

/// Makes the folder and the folders missing above it, one step each. False, with `why` the system's
/// words, when one cannot be made or something that is no folder has its name; those made before stay
/// (the caller knows the highest it meant to make).
bool MakeFolders(const std::filesystem::path& folder, std::string* why = nullptr);

/// Removes a folder that holds nothing but (possibly nested) empty folders, deepest first. False when it
/// holds anything else (a file, a link), is no folder, or a removal fails; then nothing else is removed
/// but empty folders.
bool RemoveEmptyFolders(const std::filesystem::path& folder);

/// Removes a file or link (never a folder). False when it cannot.
bool RemoveFile(const std::filesystem::path& file);

/// Removes a file, link or folder with everything in it (links are removed, never followed), one step
/// each, deepest first. False when something could not be removed; the rest is removed all the same.
bool RemoveTree(const std::filesystem::path& path);

/// A fingerprint of a regular file's bytes (not through a link): its size and a 64-bit hash, as text
/// without blanks; nothing when no regular file can be read there. The same bytes give the same
/// fingerprint in every run, so that a restore recognises the file an install put in place.
std::optional<std::string> ContentFingerprint(const std::filesystem::path& file);

/// A free name beside `path` for the user's version of it: "<name> (eigene Version)<extension>", then
/// "... (eigene Version 2)..." and on, the name cut where it would be longer than the folder takes;
/// nothing when none is free.
std::optional<std::filesystem::path> AsideName(const std::filesystem::path& path);

} // namespace vandre
