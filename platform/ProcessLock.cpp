// A named lock that excludes other processes and other threads of this process.
#include "platform/ProcessLock.h"

#include "platform/Assert.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

/// What every ProcessLock of one lock file in one process shares: the recursive mutex, the open lock file
/// (flock belongs to the open file, so one descriptor serves all threads) and how often the holder took it.
struct ProcessLock::SharedState {
    explicit SharedState(std::filesystem::path file) : path(std::move(file)), pid(::getpid()) {}
    ~SharedState() {
        // Only close: unlocking a descriptor inherited through fork would release the parent's lock.
        if (fd >= 0) {
            ::close(fd);
        }
    }
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    const std::filesystem::path path;
    const pid_t pid;
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int fd = -1;
    int depth = 0;
};

namespace {

/// The shared states of this process by lock file, so that all locks of one name meet in one mutex.
std::shared_ptr<ProcessLock::SharedState> SharedStateFor(const std::filesystem::path& file) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<ProcessLock::SharedState>> registry;
    const std::lock_guard<std::mutex> guard(registryMutex);
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<ProcessLock::SharedState>& slot = registry[file.string()];
    std::shared_ptr<ProcessLock::SharedState> state = slot.lock();
    if (!state || state->pid != ::getpid()) {
        state = std::make_shared<ProcessLock::SharedState>(file);
        slot = state;
    }
    return state;
}

void OpenLockFile(ProcessLock::SharedState& state) {
    if (state.fd < 0) {
        state.fd = ::open(state.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
}

int Flock(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

std::filesystem::path LockFileIn(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / (SanitizeFileName(name) + ".lock");
}

} // namespace

ProcessLock::ProcessLock(std::string_view name) : ProcessLock(name, RuntimeFolder()) {}

ProcessLock::ProcessLock(std::string_view name, const std::filesystem::path& folder)
    : path_(LockFileIn(folder, name)), state_(SharedStateFor(path_)) {}

ProcessLock::~ProcessLock() = default;

ProcessLock::SharedState& ProcessLock::State() {
    if (state_->pid != ::getpid()) {
        state_ = SharedStateFor(path_);
    }
    return *state_;
}

void ProcessLock::Lock() {
    SharedState& state = State();
    state.mutex.lock();
    if (state.depth == 0) {
        OpenLockFile(state);
        // Without a lock file the lock still serves this process; other processes are not excluded.
        if (state.fd >= 0) {
            Flock(state.fd, LOCK_EX);
        }
    }
    ++state.depth;
    state.owner = std::this_thread::get_id();
}

bool ProcessLock::TryLock() {
    SharedState& state = State();
    if (!state.mutex.try_lock()) {
        return false;
    }
    if (state.depth == 0) {
        OpenLockFile(state);
        if (state.fd >= 0 && Flock(state.fd, LOCK_EX | LOCK_NB) != 0) {
            state.mutex.unlock();
            return false;
        }
    }
    ++state.depth;
    state.owner = std::this_thread::get_id();
    return true;
}

void ProcessLock::Unlock() {
    SharedState& state = State();
    if (!VARNEL_ASSERT(state.owner.load() == std::this_thread::get_id() && state.depth > 0)) {
        return;
    }
    if (--state.depth == 0) {
        state.owner = std::thread::id();
        if (state.fd >= 0) {
            Flock(state.fd, LOCK_UN);
        }
    }
    state.mutex.unlock();
}

ProcessLockGuard::ProcessLockGuard(ProcessLock& lock) : lock_(lock), owns_(true) {
    lock_.Lock();
}

ProcessLockGuard::ProcessLockGuard(ProcessLock& lock, TryTag) : lock_(lock), owns_(lock.TryLock()) {}

ProcessLockGuard::~ProcessLockGuard() {
    if (owns_) {
        lock_.Unlock();
    }
}

} // namespace platform
