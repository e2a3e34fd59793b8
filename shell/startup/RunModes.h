// How the program was asked to run: batch or interactive, test mode, and the remaining arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// The run modes, filled from the command line before the start-up's first step, so that every step
/// already knows whether a window may be shown.
struct RunModes {
    bool batch = false;                   ///< a request file is processed without any window
    std::string requestPath;              ///< the request file of a batch run
    bool testMode = false;                ///< random choices seeded with 0
    std::vector<std::string> arguments;   ///< the rest: documents to open and the standard switches
    std::filesystem::path startDirectory; ///< the current directory when the program was started
};

/// An interactive run with every argument after the program name kept as it is, started in the current
/// directory. (The batch and test switches are read by the command-line parser that replaces this.)
RunModes InteractiveRunModes(int argc, const char* const* argv);

/// Makes every relative path among the arguments, and a relative request path, absolute against the
/// start directory: the start-up moves the current directory to the user folder, after which a
/// relative name would find another file or none. Switches (beginning with '-') stay as they are.
void MakePathsAbsolute(RunModes& modes);
