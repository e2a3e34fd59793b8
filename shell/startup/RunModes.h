// How the program was asked to run: batch or interactive, test mode, and the remaining arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// The standard command line's print switches: "/p" (or "-p") prints the named score on the default
/// printer, "/pt" (or "-pt") on the printer named after the score. The Windows form gives the printer's
/// driver and port after its name; a printer here is a queue found by its name alone, so the two are
/// taken off the arguments and not kept. The switch letters are matched without regard to case. The
/// score is printed without the main window being shown, and the program ends.
struct CommandLinePrint {
    enum class Kind {
        kNone,    ///< no print switch: the score opens in a window
        kPrint,   ///< "/p": the default printer
        kPrintTo, ///< "/pt": the named printer
    };

    Kind kind = Kind::kNone;
    std::string file;    ///< the score to print (absolute); empty when none was named
    std::string printer; ///< "/pt" only: the printer's name

    bool operator==(const CommandLinePrint&) const = default;
};

/// The run modes, filled from the command line before the start-up's first step, so that every step
/// already knows whether a window may be shown.
struct RunModes {
    bool batch = false;                   ///< a request file is processed without any window
    std::string requestPath;              ///< the request file of a batch run
    bool testMode = false;                ///< random choices seeded with 0
    std::vector<std::string> arguments;   ///< the rest: documents to open and the standard switches
    CommandLinePrint print;               ///< the print switches of an interactive run
    std::filesystem::path startDirectory; ///< the current directory when the program was started
};

/// The switch that turns test mode on: an argument of its own, anywhere in the command line.
inline constexpr const char* kTestModeSwitch = "-testmode";

/// Reads the command line (argv[0] the program):
/// - batch switch: the arguments from the first to the second-to-last are scanned in order; the first
///   that starts with '-' or '/' and whose rest is exactly "batch" (case-sensitive) switches batch mode
///   on, and the argument after it is the request file. The last argument is never a switch, so a lone
///   "-batch" starts interactively.
/// - test switch: an argument that is exactly "-testmode" (not the request file), anywhere.
/// - print switches (interactive runs only): "/p", "-p", "/pt" or "-pt" anywhere; the first argument
///   that is no switch is the score, and with "/pt" the next is the printer and the two after it (the
///   Windows form's driver and port) are dropped.
///   The print switches and the printer's three are not kept among the arguments. Any other argument
///   that starts with '/' is a path, not a switch.
/// - every other argument (not the test switch itself) is kept for the interactive run; a batch run
///   ignores them.
/// The start directory is the current directory, and the paths are made absolute against it
/// (MakePathsAbsolute) at once, before anything can move the current directory.
RunModes ParseCommandLine(int argc, const char* const* argv);

/// The score the remaining arguments of an interactive run name to open: the first that is no switch
/// (does not start with '-'); empty when they name none.
std::string NamedScore(const std::vector<std::string>& arguments);

/// Makes every relative path among the arguments, the score to print and a relative request path, absolute
/// against the start directory: the start-up moves the current directory to the user folder, after which a
/// relative name would find another file or none. Switches (beginning with '-') stay as they are.
void MakePathsAbsolute(RunModes& modes);
