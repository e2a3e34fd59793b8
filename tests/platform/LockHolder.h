// Holds a ProcessLock from another thread or another process until the test lets it go.
#pragma once

#include "platform/ProcessLock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace testenv {

/// Takes the lock in a thread of its own or in a child process; the constructor returns once the lock is
/// held (Holds() tells whether that worked), Release() or the destructor lets it go.
class LockHolder {
public:
    enum class Where { kOtherThread, kOtherProcess };

    LockHolder(Where where, const std::string& name, const std::filesystem::path& folder) {
        if (where == Where::kOtherProcess) {
            HoldInChild(name, folder);
        } else {
            HoldInThread(name, folder);
        }
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Holds() const { return holds_; }
    /// The process that holds the lock (Where::kOtherProcess); -1 for a thread.
    pid_t Pid() const { return child_; }

    /// Lets the lock go; true when the holder ended normally.
    bool Release() {
        bool ok = true;
        if (thread_.joinable()) {
            {
                const std::lock_guard<std::mutex> guard(mutex_);
                release_ = true;
            }
            changed_.notify_all();
            thread_.join();
        }
        if (child_ > 0) {
            const char byte = 'U';
            int status = 0;
            ok = ::write(toChild_, &byte, 1) == 1 && ::waitpid(child_, &status, 0) == child_ &&
                 WIFEXITED(status) && WEXITSTATUS(status) == 0;
            child_ = -1;
            ::close(toChild_);
        }
        holds_ = false;
        return ok;
    }

private:
    void HoldInThread(const std::string& name, const std::filesystem::path& folder) {
        thread_ = std::thread([this, name, folder] {
            platform::ProcessLock lock(name, folder);
            lock.Lock();
            std::unique_lock<std::mutex> guard(mutex_);
            holds_ = true;
            changed_.notify_all();
            changed_.wait(guard, [this] { return release_; });
            lock.Unlock();
        });
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return holds_; });
    }

    void HoldInChild(const std::string& name, const std::filesystem::path& folder) {
        int toParent[2] = {-1, -1};
        int toChild[2] = {-1, -1};
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            platform::ProcessLock lock(name, folder);
            lock.Lock();
            char byte = 'L';
            const bool told = ::write(toParent[1], &byte, 1) == 1 && ::read(toChild[0], &byte, 1) == 1;
            lock.Unlock();
            ::_exit(told ? 0 : 1);
        }
        char byte = 0;
        holds_ = child_ > 0 && ::read(toParent[0], &byte, 1) == 1;
        ::close(toParent[0]);
        ::close(toParent[1]);
        ::close(toChild[0]);
        toChild_ = toChild[1];
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holds_ = false;
    bool release_ = false;
    pid_t child_ = -1;
    int toChild_ = -1;
};

} // namespace testenv
