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

/// The switch that turns test mode on, anywhere in the command line.
inline constexpr const char* kTestModeSwitch = "-testmode";

/// Reads the command line (argv[0] the program):
/// - batch switch: the arguments from the first to the second-to-last are scanned in order; the first
///   that starts with '-' or '/' and whose rest is exactly "batch" (case-sensitive) switches batch mode
///   on, and the argument after it is the request file. The last argument is never a switch, so a lone
///   "-batch" starts interactively.
/// - test switch: "-testmode" anywhere in the arguments joined with blanks.
/// - every other argument (not the test switch itself) is kept for the interactive run; a batch run
///   ignores them.
/// The start directory is the current directory, and the paths are made absolute against it
/// (MakePathsAbsolute) at once, before anything can move the current directory.
RunModes ParseCommandLine(int argc, const char* const* argv);

/// Makes every relative path among the arguments, and a relative request path, absolute against the
/// start directory: the start-up moves the current directory to the user folder, after which a
/// relative name would find another file or none. Switches (beginning with '-') stay as they are.
void MakePathsAbsolute(RunModes& modes);
