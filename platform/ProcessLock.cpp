// A named lock that excludes other processes and other threads of this process.
#include "platform/ProcessLock.h"

#include "platform/Assert.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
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
    /// Why the lock file gave no descriptor at the last try; empty when it gave one.
    std::string fileProblem;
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

/// Why a lock file could not be opened, in a few words, from the error of the open.
std::string OpenProblem(int error) {
    switch (error) {
    case EISDIR:
        return "it is a folder";
    case ELOOP:
        return "it is a symbolic link";
    default:
        return std::strerror(error);
    }
}

/// Opens the lock file once: for reading and writing (made when missing), or for reading only where
/// writing is refused; never through a symbolic link, and only a plain file (opened without waiting, so
/// that a FIFO in its place cannot hang the open). Without one, `fileProblem` says why.
void OpenLockFile(ProcessLock::SharedState& state) {
    if (state.fd >= 0) {
        return;
    }
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(state.path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    int error = errno;
    if (fd < 0 && (error == EACCES || error == EPERM || error == EROFS)) {
        fd = ::open(state.path.c_str(), O_RDONLY | kFlags);
        // A file that is missing and cannot be made keeps the reason it could not be made.
        error = fd < 0 && errno != ENOENT ? errno : error;
    }
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
        error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    }
    state.fd = fd;
    state.fileProblem = fd >= 0 ? std::string() : error != 0 ? OpenProblem(error) : "it is no plain file";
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

LockWait ProcessLock::LockOrGiveUp(std::chrono::milliseconds moment,
                                   const std::function<bool(int holder)>& waiting) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kAskEvery{100};
    Clock::time_point ask = Clock::now() + moment;
    for (int round = 1;; ++round) {
        SharedState& state = State();
        bool otherThread = true;
        if (state.mutex.try_lock()) {
            if (state.depth > 0) {
                // Taken again by the thread that holds it.
                ++state.depth;
                return LockWait::kTaken;
            }
            OpenLockFile(state);
            if (state.fd < 0) {
                state.mutex.unlock();
                return LockWait::kNoLockFile;
            }
            if (Flock(state.fd, LOCK_EX | LOCK_NB) == 0) {
                ++state.depth;
                state.owner = std::this_thread::get_id();
                return LockWait::kTaken;
            }
            otherThread = false;
            state.mutex.unlock();
        }
        if (Clock::now() >= ask) {
            // The descriptor stays open while the state lives: asked without the mutex.
            if (!waiting(otherThread ? static_cast<int>(::getpid()) : FlockHolder(state.fd))) {
                return LockWait::kGivenUp;
            }
            ask = Clock::now() + kAskEvery;
        }
        // Polled, so that the wait can end on the caller's word: often at first, then every 20 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(round, 20)));
    }
}

std::string ProcessLock::FileProblem() {
    SharedState& state = State();
    const std::lock_guard<std::recursive_mutex> guard(state.mutex);
    return state.fileProblem;
}

int FlockHolder(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return 0;
    }
    // Lines as "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234567 0 EOF"; a waiter's has "->" after the number.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number;
        std::string kind;
        std::string mode;
        std::string access;
        long pid = 0;
        std::string place;
        if (!(words >> number >> kind) || kind != "FLOCK" || !(words >> mode >> access >> pid >> place)) {
            continue;
        }
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(place.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 &&
            major == ::major(info.st_dev) && minor == ::minor(info.st_dev) && inode == info.st_ino) {
            return static_cast<int>(pid);
        }
    }
    return 0;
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
