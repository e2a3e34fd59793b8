// Starting another program detached: two forks and a pipe that reports a failed start; finding a
// program along PATH.
#include "platform/ProcessStart.h"

#include "platform/FileAccess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

/// Writes the error number into the pipe and ends the process; only async-signal-safe calls, since
/// the caller is the child of a process that may run several threads.
[[noreturn]] void Fail(int pipeEnd, int error) {
    ssize_t written;
    do {
        written = ::write(pipeEnd, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    ::_exit(127);
}

/// Puts the standard streams on /dev/null.
void QuietStreams() {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) {
        return;
    }
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (null > 2) {
        ::close(null);
    }
}

/// The grandchild: a clean signal state, the working directory, then the program.
[[noreturn]] void RunProgram(int pipeEnd, const char* workingDirectory, const char* program,
                             char* const* argv, bool quietStreams) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaults, nullptr);
    if (::chdir(workingDirectory) != 0) {
        Fail(pipeEnd, errno);
    }
    if (quietStreams) {
        QuietStreams();
    }
    // Descriptors this process left open for its own use do not reach the program.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv(program, argv);
    Fail(pipeEnd, errno);
}

} // namespace

namespace platform {

bool StartDetachedProcess(const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingDirectory, std::string& error,
                          bool quietStreams) {
    if (arguments.empty() || arguments.front().empty()) {
        error = "no program given";
        return false;
    }
    std::error_code ignored;
    const std::string program = std::filesystem::absolute(arguments.front(), ignored).string();
    const std::string directory = workingDirectory.string();
    // Everything the children use is prepared before forking: they may not allocate.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        error = std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            Fail(report[1], errno);
        }
        if (grandchild > 0) {
            ::_exit(0);
        }
        RunProgram(report[1], directory.c_str(), program.c_str(), argv.data(), quietStreams);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        error = std::strerror(failure);
        return false;
    }
    return true;
}

std::filesystem::path FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path folder = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        const std::filesystem::path candidate = folder / name;
        std::error_code ec;
        if (folder.is_absolute() && std::filesystem::is_regular_file(candidate, ec) &&
            MayExecute(candidate)) {
            return candidate;
        }
    }
    return {};
}

} // namespace platform
