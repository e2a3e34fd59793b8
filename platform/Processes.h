// Processes of the system: this one's id, whether another runs, the program it runs, asking it to end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// The id of this process.
int CurrentProcessId();

/// Whether a process of that id exists (also one of another user).
bool ProcessRuns(int pid);

/// The program file the process `pid` runs (the link /proc/<pid>/exe); empty when there is no such
/// process or it cannot be read.
std::filesystem::path ProgramOfProcess(int pid);

/// The short name the system gives the process `pid` (its command, as /proc/<pid>/comm has it: at most
/// 15 bytes, "varnel"); empty when there is no such process or it cannot be read.
std::string ProcessName(int pid);

/// Whether the process `pid` is stopped (by a signal, or a debugger): it goes on only once it is
/// continued. False when it runs or cannot be read.
bool ProcessStopped(int pid);

/// What tells this process apart from every other one, also from a process of the same id after the
/// system restarted: "<boot id> <pid> <start time>", a single line of printable text.
std::string ProcessStamp();

/// Whether the process a stamp names has ended: the system has restarted since, no process of its id
/// runs, or the one that does started at another time. A stamp that cannot be read has ended too.
bool StampedProcessEnded(std::string_view stamp);

/// Asks the process `pid` to end (SIGTERM), as a window's close box would; false when it cannot be
/// asked (no such process, or not ours to signal).
bool AskProcessToEnd(int pid);

} // namespace platform
