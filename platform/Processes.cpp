// Processes of the system: this one's id, whether another runs, the program it runs, asking it to end.
#include "platform/Processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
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

namespace {

/// The fields of the stat line of the process `pid` after its name in parentheses (which may hold blanks),
/// from field 3 (the state) on; empty when it cannot be read.
std::string StatFields(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    const std::size_t name = line.rfind(')');
    return name == std::string::npos ? std::string() : line.substr(name + 1);
}

} // namespace

std::string ProcessName(int pid) {
    if (pid <= 0) {
        return {};
    }
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return name;
}

bool ProcessStopped(int pid) {
    std::istringstream fields(pid > 0 ? StatFields(pid) : std::string());
    std::string state;
    return fields >> state && (state == "T" || state == "t");
}

namespace {

/// The id the kernel gave this run of the system; empty when it cannot be read.
std::string BootId() {
    std::string id;
    std::ifstream("/proc/sys/kernel/random/boot_id") >> id;
    return id;
}

/// When the process `pid` started, in clock ticks since the system started (field 22 of its stat
/// line, counted after the name in parentheses, which may hold blanks); empty when it cannot be read.
std::string StartTime(int pid) {
    std::istringstream fields(StatFields(pid));
    std::string field;
    // The state is field 3, the start time field 22.
    for (int number = 3; number <= 22 && fields >> field; ++number) {
    }
    return fields ? field : std::string();
}

} // namespace

std::string ProcessStamp() {
    // Read afresh each time: a forked child is another process.
    const std::string boot = BootId();
    const std::string start = StartTime(CurrentProcessId());
    return (boot.empty() ? "-" : boot) + " " + std::to_string(CurrentProcessId()) + " " +
           (start.empty() ? "-" : start);
}

bool StampedProcessEnded(std::string_view stamp) {
    std::istringstream fields{std::string(stamp)};
    std::string boot;
    long long pid = 0;
    std::string start;
    if (!(fields >> boot >> pid >> start) || pid <= 0 || pid > 0x7FFFFFFF) {
        return true;
    }
    // A part the writer could not read ("-") or the reader cannot read is not compared.
    const std::string bootNow = BootId();
    if (boot != "-" && !bootNow.empty() && bootNow != boot) {
        return true;
    }
    if (!ProcessRuns(static_cast<int>(pid))) {
        return true;
    }
    const std::string startNow = StartTime(static_cast<int>(pid));
    return start != "-" && !startNow.empty() && startNow != start;
}

bool AskProcessToEnd(int pid) {
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

} // namespace platform
