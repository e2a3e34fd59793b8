// The caller of a launched installer: closed before the install, started again afterwards.
#include "installer/CallerProcess.h"

#include "platform/ProcessStart.h"
#include "platform/Processes.h"

#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

// Ties a pid to a program file, asks that program to end and waits for it, and starts a program
// detached; the pid is checked again before the signal and at each poll.
constexpr std::chrono::milliseconds kPollInterval{100};

} // namespace

bool IsCallerProcess(int pid, const fs::path& callerPath) {
    const fs::path running = platform::ProgramOfProcess(pid);
    if (running.empty()) {
        return false;
    }
    std::error_code ec;
    // Links and dot parts are resolved before comparing; a path that cannot be resolved counts as
    // no match.
    const fs::path caller = fs::weakly_canonical(callerPath, ec);
    return !ec && running == caller;
}

bool CloseCaller(int pid, const fs::path& callerPath, Clock& clock, const std::atomic<bool>& stop) {
    if (!IsCallerProcess(pid, callerPath) || !platform::AskProcessToEnd(pid)) {
        return false;
    }
    // The process is checked before each pause, so one already gone costs no wait.
    while (IsCallerProcess(pid, callerPath) && clock.Wait(kPollInterval, stop)) {
    }
    return true;
}

bool StartDetached(const fs::path& program, const fs::path& workingFolder, std::string& error) {
    return platform::StartDetachedProcess({program.string()}, workingFolder, error, true);
}

} // namespace vandre
