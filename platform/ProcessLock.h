// A named lock that excludes other processes and other threads of this process.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// How a wait for a lock that may end without it ended (ProcessLock::LockOrGiveUp).
enum class LockWait {
    kTaken,      ///< the lock is held
    kNoLockFile, ///< the lock file gives no descriptor to lock (ProcessLock::FileProblem): nothing held
    kGivenUp,    ///< another thread or process held it, and the wait was given up: nothing held
};

/// A lock shared by every process of the user and every thread of this process that uses the same name.
/// Across processes it is an flock on the file "<name>.lock" (the name made a bare file name) in the runtime
/// folder; inside the process every ProcessLock of one name shares one recursive mutex, so the thread that
/// holds the lock may take it again and must release it as often. The lock file is opened for reading and
/// writing, made when missing, or for reading only where writing it is refused (a file another user left
/// readable): flock works on either. Lock and TryLock, when the lock file gives no descriptor (a folder or
/// a symbolic link in its place, no permission), still exclude the threads of this process;
/// LockOrGiveUp then takes nothing. A child made by fork gets locks of its own.
class ProcessLock {
public:
    explicit ProcessLock(std::string_view name);
    /// The same with the lock file in folder instead of the runtime folder (created when missing).
    ProcessLock(std::string_view name, const std::filesystem::path& folder);
    ~ProcessLock();

    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    /// Waits as long as needed.
    void Lock();
    /// Takes the lock only when no other thread or process holds it.
    bool TryLock();
    /// Takes the lock as Lock does, but only with its lock file, and only while the caller wants to wait:
    /// kNoLockFile, with nothing taken, when the lock file gives no descriptor (FileProblem says why).
    /// While another thread or process holds the lock, `waiting` is asked whether to go on, first once
    /// the wait has lasted `moment` and then about every tenth of a second, with the id of the process
    /// that holds it (this process's for another of its threads; 0 when it cannot be told): kGivenUp,
    /// with nothing taken, once it answers false.
    LockWait LockOrGiveUp(std::chrono::milliseconds moment, const std::function<bool(int holder)>& waiting);
    /// Why the lock file gave no descriptor at the last try, in a few words ("it is a folder", "it is a
    /// symbolic link", "Permission denied"); empty when it gave one.
    std::string FileProblem();
    /// Releases one Lock or successful TryLock of the calling thread.
    void Unlock();

    const std::filesystem::path& LockFilePath() const { return path_; }

    struct SharedState;

private:
    SharedState& State();

    std::filesystem::path path_;
    std::shared_ptr<SharedState> state_;
};

/// The process that holds an flock on the open file `fd` (from the system's table of locks); 0 when none
/// does or it cannot be told.
int FlockHolder(int fd);

/// Holds a ProcessLock for one scope (blocking by default, or a single try).
class ProcessLockGuard {
public:
    explicit ProcessLockGuard(ProcessLock& lock);
    struct TryTag {};
    ProcessLockGuard(ProcessLock& lock, TryTag);
    ~ProcessLockGuard();

    ProcessLockGuard(const ProcessLockGuard&) = delete;
    ProcessLockGuard& operator=(const ProcessLockGuard&) = delete;

    /// False only after a try that found the lock busy.
    bool OwnsLock() const { return owns_; }

private:
    ProcessLock& lock_;
    bool owns_ = false;
};

} // namespace platform
