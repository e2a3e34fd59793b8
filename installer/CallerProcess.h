// The caller of a launched installer: closed before the install, started again afterwards.
#pragma once

#include "installer/Clock.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace vandre {

/// True when process pid runs the program file callerPath (its /proc/<pid>/exe names that file).
bool IsCallerProcess(int pid, const std::filesystem::path& callerPath);

/// Ends the caller the way its close box would: only when pid runs callerPath it gets SIGTERM, then the
/// installer looks every 100 ms, without an upper bound, until the process is gone or the pid names
/// another program (a reused pid). The wait ends early only when stop is set. A pid that is gone or
/// runs another program gets no signal and no wait. True when a signal was sent.
bool CloseCaller(int pid, const std::filesystem::path& callerPath, Clock& clock,
                 const std::atomic<bool>& stop);

/// Starts program detached from the installer (a session of its own, no descriptors inherited, standard
/// streams on /dev/null) with workingFolder as its current folder and no arguments. False with `error`
/// set when the folder or the program cannot be used.
bool StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                   std::string& error);

} // namespace vandre
