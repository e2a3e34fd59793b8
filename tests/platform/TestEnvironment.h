// Temporary folders and environment variables for tests, undone when the test ends.
#pragma once

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace testenv {

/// A fresh folder of its own under the system's temp folder, removed with its content at the end.
class ScopedTempFolder {
public:
    ScopedTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnel-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScopedTempFolder() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Sets (or, with no value, unsets) an environment variable and restores the old state at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

/// For a suite's set-up: the temporary folders of its tests in a memory file system where there is one,
/// until the returned object goes (null where there is none). Writers that flush every file to disk
/// spend most of their time waiting for it, and no power is cut in a test, so a flush changes nothing
/// the tests look at.
inline std::unique_ptr<ScopedEnv> TemporaryFoldersInMemory() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
        return std::make_unique<ScopedEnv>("TMPDIR", "/dev/shm");
    }
    return nullptr;
}

/// The id of a process that has ended: a child that exits at once, waited for. What a process killed
/// in the middle of its work leaves behind carries such an id.
inline pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

/// While it lives, the permission bits of files and folders bind this thread even when the tests run as
/// root: the capabilities that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are taken out of
/// the thread's effective set and put back at the end. A folder of mode 0555 then cannot be written, as
/// for any user. Without those capabilities (not root) nothing changes.
class ScopedPermissionChecks {
public:
    ScopedPermissionChecks() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ =
            reduced[0].effective != saved_[0].effective && ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ScopedPermissionChecks() {
        if (active_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

/// While it lives, no file of the process can grow past `bytes`: a write beyond fails with EFBIG ("File
/// too large"), as a full disk makes writes fail. The signal such a write raises is ignored meanwhile.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*signal_)(int) = SIG_DFL;
};

/// A folder path below `base` so long that PATH_MAX leaves room for a separator, a name of `room` bytes
/// and the terminating null after it, of parts of at most 200 bytes (the folders are not made).
inline std::string DeepFolderPath(std::string folder, std::size_t room) {
    const std::size_t length = PATH_MAX - room - 2;
    while (folder.size() < length) {
        const std::size_t rest = length - folder.size();
        // No part is left to be of one byte alone, its separator.
        const std::size_t part = rest == 202 ? 199 : (rest - 1 < 200 ? rest - 1 : 200);
        folder += "/" + std::string(part, 'd');
    }
    return folder;
}

} // namespace testenv
