// A named lock that excludes other processes and other threads of this process.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

/// A lock shared by every process of the user and every thread of this process that uses the same name.
/// Across processes it is an flock on the file "<name>.lock" (the name made a bare file name) in the runtime
/// folder; inside the process every ProcessLock of one name shares one recursive mutex, so the thread that
/// holds the lock may take it again and must release it as often. When the lock file cannot be opened the
/// lock still excludes the threads of this process. A child made by fork gets locks of its own.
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
    /// Releases one Lock or successful TryLock of the calling thread.
    void Unlock();

    const std::filesystem::path& LockFilePath() const { return path_; }

    struct SharedState;

private:
    SharedState& State();

    std::filesystem::path path_;
    std::shared_ptr<SharedState> state_;
};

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
