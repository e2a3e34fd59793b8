// Processes of the system: this one's id, whether another runs, the program it runs, asking it to end.
#pragma once

#include <filesystem>

namespace platform {

/// The id of this process.
int CurrentProcessId();

/// Whether a process of that id exists (also one of another user).
bool ProcessRuns(int pid);

/// The program file the process `pid` runs (the link /proc/<pid>/exe); empty when there is no such
/// process or it cannot be read.
std::filesystem::path ProgramOfProcess(int pid);

/// Asks the process `pid` to end (SIGTERM), as a window's close box would; false when it cannot be
/// asked (no such process, or not ours to signal).
bool AskProcessToEnd(int pid);

} // namespace platform
