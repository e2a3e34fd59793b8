// Replacing a file through a temporary file beside it: where the save lands, the temporary file, the
// temporary files a killed save left behind, and the final rename.
#include "platform/SaveTarget.h"

#include "platform/FileNames.h"
#include "platform/FileSteps.h"
#include "platform/Processes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned long> g_diskSyncs{0};
std::atomic<std::uint64_t> g_entriesSwept{0};
std::atomic<TemporaryCreatedHook> g_temporaryCreated{nullptr};
/// The count in the names of the temporary files this process makes.
std::atomic<unsigned> g_temporaryCount{0};

/// Links followed in a row before a save gives up, as the kernel does.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryMark = ".tmp.";

bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

/// Fail, leaving the system's error number `code` in errno for the caller.
bool FailWith(std::string* error, std::string text, int code) {
    Fail(error, std::move(text));
    errno = code;
    return false;
}

void SyncFolder(const fs::path& folder) {
    // Best effort: the rename is already done, a failed folder sync only weakens crash safety.
    SyncFolderStep(folder);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// The process id in a name "<pid>.<n>", or 0 when it is not one.
pid_t PidOfPair(std::string_view pair) {
    const std::size_t dot = pair.find('.');
    if (dot == std::string_view::npos || !AllDigits(pair.substr(0, dot)) ||
        !AllDigits(pair.substr(dot + 1))) {
        return 0;
    }
    long long pid = 0;
    for (char c : pair.substr(0, dot)) {
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

/// The process that made a temporary file, from what follows "<name>.tmp." in its name: "<pid>.<n>",
/// or, for a temporary file made beside another one, "<pid>.<n>.tmp.<pid>.<n>" and so on, whose last
/// pair names its maker. 0 when the name is not of that form.
pid_t TemporaryOwnerPid(std::string_view rest) {
    pid_t owner = 0;
    for (;;) {
        const std::size_t mark = rest.find(kTemporaryMark);
        owner = PidOfPair(rest.substr(0, mark));
        if (owner == 0 || mark == std::string_view::npos) {
            return owner;
        }
        rest.remove_prefix(mark + kTemporaryMark.size());
    }
}

/// Removes a file a killed process left: a regular file of `user` (not followed when it is a link).
bool RemoveLeftover(const fs::path& path, uid_t user) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user &&
           UnlinkStep(path) == 0;
}

/// Whether the process `pid` that a temporary file names is gone: not this one, and not running.
bool OwnerEnded(pid_t pid) {
    return pid != 0 && pid != ::getpid() && !platform::ProcessRuns(pid);
}

} // namespace

bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t user) {
    const bool sharedFolder = (folderMode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return linkOwner == user || !sharedFolder || linkOwner == folderOwner;
}

std::optional<fs::path> ResolveSaveTarget(const fs::path& file, std::string* error) {
    return ResolveSaveTargetFor(file, ::geteuid(), error);
}

std::optional<fs::path> ResolveSaveTargetFor(const fs::path& file, uid_t user, std::string* error) {
    fs::path current = file;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return current;
        }
        const fs::path folder = FolderOf(current);
        struct stat folderInfo {};
        if (hop == kMaxLinks || ::stat(folder.c_str(), &folderInfo) != 0) {
            const std::string why = hop == kMaxLinks ? "too many symbolic links" : std::strerror(errno);
            Fail(error, "cannot save " + QuotedPath(file) + ": " + why);
            return std::nullopt;
        }
        if (!MayFollowLink(link.st_uid, folderInfo.st_mode, folderInfo.st_uid, user)) {
            Fail(error, "cannot save " + QuotedPath(file) + ": " + QuotedPath(current) +
                            " is a symbolic link that another user (uid " + std::to_string(link.st_uid) +
                            ") placed in the shared folder " + QuotedPath(folder) + "; it is not followed");
            return std::nullopt;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            Fail(error, "cannot save " + QuotedPath(file) + ": " + ec.message());
            return std::nullopt;
        }
        current = next.is_absolute() ? next : folder / next;
    }
    return std::nullopt; // not reached: the loop returns at the last hop
}

TemporaryCreatedHook SetTemporaryCreatedHook(TemporaryCreatedHook hook) {
    return g_temporaryCreated.exchange(hook);
}

int RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + std::string(kTemporaryMark);
    if (prefix.size() == kTemporaryMark.size()) {
        return 0;
    }
    int removed = 0;
    std::error_code ec;
    const uid_t user = ::geteuid();
    for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        g_entriesSwept.fetch_add(1, std::memory_order_relaxed);
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const pid_t pid = TemporaryOwnerPid(std::string_view(name).substr(prefix.size()));
        removed += OwnerEnded(pid) && RemoveLeftover(it->path(), user) ? 1 : 0;
    }
    return removed;
}

int TemporaryNameOwner(std::string_view name, std::string_view base) {
    if (base.empty() || !name.starts_with(base) || !name.substr(base.size()).starts_with(kTemporaryMark)) {
        return 0;
    }
    return TemporaryOwnerPid(name.substr(base.size() + kTemporaryMark.size()));
}

bool TemporaryOwnerEnded(int pid) {
    return OwnerEnded(static_cast<pid_t>(pid));
}

std::string TemporaryNameSuffix(unsigned count) {
    return std::string(kTemporaryMark) + std::to_string(CurrentProcessId()) + "." + std::to_string(count);
}

std::size_t LongestTemporaryNameSuffix() {
    // Each number with as many digits as the largest value of its type has, and the dot between them.
    constexpr std::size_t kPidDigits = std::numeric_limits<pid_t>::digits10 + 1;
    constexpr std::size_t kCountDigits = std::numeric_limits<unsigned>::digits10 + 1;
    return kTemporaryMark.size() + kPidDigits + 1 + kCountDigits;
}

int CreateTemporaryBeside(const fs::path& target, fs::path& temporary, int& errorCode, StaleSweep sweep) {
    if (sweep == StaleSweep::kSweepFirst) {
        RemoveStaleTemporaries(target);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += TemporaryNameSuffix(g_temporaryCount.fetch_add(1));
        const int fd = CreateStep(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A name taken by someone else is skipped.
        if (fd >= 0 || errno != EEXIST) {
            errorCode = errno;
            if (const TemporaryCreatedHook hook = g_temporaryCreated.load(); fd >= 0 && hook != nullptr) {
                hook(temporary);
            }
            return fd;
        }
    }
    errorCode = EEXIST;
    return -1;
}

int LinkTemporaryBeside(const fs::path& source, const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += TemporaryNameSuffix(g_temporaryCount.fetch_add(1));
        // A name taken by someone else is skipped.
        if (LinkStep(source, temporary) == 0) {
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

bool ReplaceWithOpenTemporary(int fd, const fs::path& temporary, const fs::path& target, const unsigned* mode,
                              std::string* error, bool sync) {
    FileIdentity identity;
    return FinishOpenTemporary(fd, temporary, target, identity, mode, error, sync) &&
           RenameFinishedTemporary(temporary, identity, target, error, sync);
}

bool FinishOpenTemporary(int fd, const fs::path& temporary, const fs::path& target, FileIdentity& identity,
                         const unsigned* mode, std::string* error, bool sync) {
    bool ok = true;
    int code = 0;
    struct stat old {};
    // The new file takes the place of the old one with its permissions: a private file stays private.
    if (mode != nullptr || ::stat(target.c_str(), &old) == 0) {
        const mode_t wanted = static_cast<mode_t>(mode != nullptr ? *mode : old.st_mode) & 07777;
        ok = ::fchmod(fd, wanted) == 0;
        code = errno;
    }
    if (ok && sync && SyncStep(fd, temporary) != 0) {
        ok = false;
        code = errno;
    }
    struct stat written {};
    if (ok && ::fstat(fd, &written) != 0) {
        ok = false;
        code = errno;
    }
    identity = {written.st_dev, written.st_ino};
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        UnlinkStep(temporary);
        return FailWith(error, "cannot save " + QuotedPath(target) + ": " + std::strerror(code), code);
    }
    return true;
}

std::optional<FileIdentity> IdentityAt(const fs::path& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        return std::nullopt;
    }
    return FileIdentity{named.st_dev, named.st_ino};
}

bool RenameFinishedTemporary(const fs::path& temporary, const FileIdentity& identity, const fs::path& target,
                             std::string* error, bool sync) {
    // Something else put in the temporary file's place (another file, a link) is never moved over the
    // target.
    if (IdentityAt(temporary) != identity) {
        UnlinkStep(temporary);
        return FailWith(error,
                        "cannot save " + QuotedPath(target) + ": " + QuotedPath(temporary) +
                            " was replaced by another file meanwhile",
                        0);
    }
    if (RenameStep(temporary, target) != 0) {
        const int code = errno;
        UnlinkStep(temporary);
        return FailWith(error, "cannot save " + QuotedPath(target) + ": " + std::strerror(code), code);
    }
    if (sync) {
        SyncFolder(FolderOf(target));
    }
    return true;
}

int CountedFsync(int fd) {
    CountDiskSync();
    return ::fsync(fd);
}

void CountDiskSync() {
    g_diskSyncs.fetch_add(1, std::memory_order_relaxed);
}

unsigned long DiskSyncCount() {
    return g_diskSyncs.load(std::memory_order_relaxed);
}

std::uint64_t FolderEntriesSwept() {
    return g_entriesSwept.load(std::memory_order_relaxed);
}

void CountFolderEntriesSwept(std::uint64_t entries) {
    g_entriesSwept.fetch_add(entries, std::memory_order_relaxed);
}

} // namespace platform
