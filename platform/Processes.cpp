// Processes of the system: this one's id, whether another runs, the program it runs, asking it to end.
#include "platform/Processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

int CurrentProcessId() {
    return static_cast<int>(::getpid());
}

bool ProcessRuns(int pid) {
    // EPERM means the process exists but belongs to someone else.
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

std::filesystem::path ProgramOfProcess(int pid) {
    if (pid <= 0) {
        return {};
    }
    std::error_code ec;
    std::filesystem::path program =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::filesystem::path() : program;
}

bool AskProcessToEnd(int pid) {
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

} // namespace platform
