// Replacing a file through a temporary file beside it: where the save lands, the temporary file, the
// temporary files a killed save left behind, and the final rename.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Whether `user` may follow a symbolic link owned by `linkOwner` that lies in a folder with mode
/// `folderMode` owned by `folderOwner`: the rule the kernel applies to protected links. The link is
/// followed when its owner is the user, or when the folder is not both sticky and writable by others
/// (a shared folder such as /tmp), or when the folder's owner owns the link too.
bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t user);

/// Where a save of `file` lands: `file` itself, or the file a symbolic link there names (through a
/// chain of links), each link followed only under MayFollowLink for the effective user. A link planted
/// by another user in a shared folder is refused: nothing is returned and `error` says why.
std::optional<std::filesystem::path> ResolveSaveTarget(const std::filesystem::path& file,
                                                       std::string* error = nullptr);
/// The same for a given user (tests).
std::optional<std::filesystem::path> ResolveSaveTargetFor(const std::filesystem::path& file, uid_t user,
                                                          std::string* error = nullptr);

/// Whether making a temporary file beside a target first removes the ones a killed save of that target
/// left (RemoveStaleTemporaries, which looks through the whole folder), or the caller has removed them
/// already: a writer of many files in one folder removes what killed writers left there once for all of
/// them (for the staged files of a set, platform::SettleFileSets), since looking through the folder for
/// each file would make its work grow with the square of their number.
enum class StaleSweep { kSweepFirst, kSweptAlready };

/// The end of the name of a temporary file this process makes beside another file, a save's or an
/// original a file set keeps: ".tmp.<pid>.<count>".
std::string TemporaryNameSuffix(unsigned count);

/// The most bytes TemporaryNameSuffix gives, whatever the process id and the count: how much longer than
/// the file it is made beside a temporary file's name may be.
std::size_t LongestTemporaryNameSuffix();

/// Creates and opens (write-only, close-on-exec) a new file beside target under a name no other writer
/// uses, "<name>.tmp.<pid>.<n>", for writers that build a file in place and then rename it over target.
/// Temporary files of earlier saves of target whose process was killed are removed first
/// (RemoveStaleTemporaries) unless `sweep` says the caller has done so. Returns the descriptor and sets
/// temporary to the file's path; -1 when no file could be made, with errorCode set to the reason.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          int& errorCode, StaleSweep sweep = StaleSweep::kSweepFirst);

/// Gives the file `source` a second name (a hard link) beside target under a name no other writer uses,
/// "<name>.tmp.<pid>.<n>" as CreateTemporaryBeside names its files, for a writer that moves a file to a
/// new name together with other files. Returns 0 and sets temporary to the new name, or the system's error
/// number when no name could be made.
int LinkTemporaryBeside(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::filesystem::path& temporary);

/// A function CreateTemporaryBeside calls with the path of each temporary file right after making it.
using TemporaryCreatedHook = void (*)(const std::filesystem::path& temporary);

/// Sets the hook (null: none) and returns the one set before. For tests, which do there what another
/// process could do in that moment, such as putting a link in the file's place.
TemporaryCreatedHook SetTemporaryCreatedHook(TemporaryCreatedHook hook);

/// Removes the temporary files "<name>.tmp.<pid>.<n>" beside target that a save of target left behind
/// when its process was killed: regular files of the effective user whose process runs no more. A
/// temporary file made beside another one ("<name>.tmp.<pid>.<n>.tmp.<pid>.<m>", and deeper) is one
/// of the process its last pair names. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);

/// The file a finished temporary file is: its device and inode, taken through its descriptor.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// The identity of what `path` names itself (a link is not followed); nothing when nothing is there or
/// it cannot be looked at.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path);

/// The process that made `name`, when it is the name of a temporary file made beside a file named `base`:
/// "<base>.tmp.<pid>.<n>", or one made beside such a file ("<base>.tmp.<pid>.<n>.tmp.<pid>.<m>", and
/// deeper), whose last pair names its maker. 0 when `name` is of no such shape.
int TemporaryNameOwner(std::string_view name, std::string_view base);

/// Whether the process `pid` that a temporary file's name gives has ended: not this one, and not running.
bool TemporaryOwnerEnded(int pid);

/// Finishes a temporary file made by CreateTemporaryBeside, still open on `fd` (which it closes), and
/// renames it over target: it gets `mode` when one is given, else the permissions of the file it replaces
/// (when there is one), set through that descriptor, and is flushed to disk first and its folder after
/// the rename (nothing is flushed without `sync`, for writers of many files that flush the file system
/// once at the end). The rename happens only while `temporary` still names the very file open on `fd`.
/// On failure the temporary file is removed, target stays as it was, false is returned, `error` says
/// why and errno holds the system's error number (0 when the system gave none).
bool ReplaceWithOpenTemporary(int fd, const std::filesystem::path& temporary,
                              const std::filesystem::path& target, const unsigned* mode = nullptr,
                              std::string* error = nullptr, bool sync = true);

/// The first half of ReplaceWithOpenTemporary, for writers that stage many files and put them in place
/// later without holding a descriptor for each: gives the temporary file open on `fd` the permissions
/// ReplaceWithOpenTemporary would give it, flushes it to disk with `sync`, notes its identity and
/// closes `fd`. On failure the temporary file is removed, false is returned, `error` says why and errno
/// holds the system's error number.
bool FinishOpenTemporary(int fd, const std::filesystem::path& temporary, const std::filesystem::path& target,
                         FileIdentity& identity, const unsigned* mode = nullptr, std::string* error = nullptr,
                         bool sync = true);

/// The second half: renames the finished temporary file over target (and flushes the folder with
/// `sync`), only while `temporary` still names the file of `identity`. On failure the temporary file is
/// removed, target stays as it was, false is returned, `error` says why and errno holds the system's
/// error number (0 when another file had taken the temporary file's place).
bool RenameFinishedTemporary(const std::filesystem::path& temporary, const FileIdentity& identity,
                             const std::filesystem::path& target, std::string* error = nullptr,
                             bool sync = true);

/// Flushes a file or folder to disk (fsync), counted for DiskSyncCount.
int CountedFsync(int fd);

/// Counts a flush to disk made otherwise (a whole file system's) for DiskSyncCount.
void CountDiskSync();

/// How many flushes to disk (of a file, a folder or a file system) the save functions have made in this
/// process: one for each, so that a writer can be checked for how often it makes the disk wait.
unsigned long DiskSyncCount();

/// How many folder entries the removals of left-over temporary files (RemoveStaleTemporaries, and the
/// sweeps of SettleFileSets) have looked at in this process, so that a writer of many files can be
/// checked for looking through their folder once, not once for each file.
std::uint64_t FolderEntriesSwept();

/// Counts `entries` folder entries that a removal of left-over files made elsewhere looked at.
void CountFolderEntriesSwept(std::uint64_t entries);

} // namespace platform
