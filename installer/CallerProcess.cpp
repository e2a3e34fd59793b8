// The caller of a launched installer: closed before the install, started again afterwards.
#include "installer/CallerProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace vandre {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

/// Marks every descriptor from 3 on close-on-exec (the error pipe of StartDetached too).
void CloseOnExecFromThree() {
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    constexpr long kMaxScanned = 65536;
    const long limit = std::min(::sysconf(_SC_OPEN_MAX), kMaxScanned);
    for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
}

/// Runs in the grandchild after fork: only async-signal-safe calls.
[[noreturn]] void ExecDetached(const char* program, const char* folder, int errorPipe) {
    int code = 0;
    if (::chdir(folder) != 0) {
        code = errno;
    } else {
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) {
                ::close(null);
            }
        }
        CloseOnExecFromThree();
        char* const argv[] = {const_cast<char*>(program), nullptr};
        ::execv(program, argv);
        code = errno;
    }
    ssize_t ignored = ::write(errorPipe, &code, sizeof code);
    (void)ignored;
    ::_exit(127);
}

} // namespace

bool IsCallerProcess(int pid, const fs::path& callerPath) {
    if (pid <= 0) {
        return false;
    }
    std::error_code ec;
    const fs::path running = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) {
        return false;
    }
    const fs::path caller = fs::weakly_canonical(callerPath, ec);
    return !ec && running == caller;
}

bool CloseCaller(int pid, const fs::path& callerPath, Clock& clock, const std::atomic<bool>& stop) {
    if (!IsCallerProcess(pid, callerPath) || ::kill(pid, SIGTERM) != 0) {
        return false;
    }
    while (IsCallerProcess(pid, callerPath) && clock.Wait(kPollInterval, stop)) {
    }
    return true;
}

bool StartDetached(const fs::path& program, const fs::path& workingFolder, std::string& error) {
    // Everything the children use is prepared before fork.
    const std::string programText = program.string();
    const std::string folderText = workingFolder.string();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        error = std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        // The child starts a session and the grandchild, then ends, so the caller is no child of ours.
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ExecDetached(programText.c_str(), folderText.c_str(), pipeFds[1]);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeFds[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the program could not be started";
        return false;
    }
    if (got == static_cast<ssize_t>(sizeof code)) {
        error = std::strerror(code);
        return false;
    }
    return true;
}

} // namespace vandre
