// Starting another program detached from this one, and finding a program along PATH.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Starts the program `arguments[0]` (a path, made absolute against the current directory; no search
/// along PATH) with the argument vector `arguments` as it stands, in `workingDirectory`, in a session
/// of its own, so that it outlives this process and leaves no child behind. No shell ever sees the
/// strings. True once the program runs; false when it could not be started (not found, not
/// executable, the working directory missing, no process to be had), with a readable reason in `error`.
/// With `quietStreams` its standard input, output and error are /dev/null instead of this process's.
bool StartDetachedProcess(const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingDirectory, std::string& error,
                          bool quietStreams = false);

/// The program `name` as the shell would find it along PATH: the first absolute folder of PATH holding
/// a regular file of that name this process may run. Empty when there is none.
std::filesystem::path FindProgramOnPath(const std::string& name);

} // namespace platform
