// How the program was asked to run: batch or interactive, test mode, and the remaining arguments.
#include "shell/startup/RunModes.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kBatchSwitch = "batch";

bool IsRelativePath(const std::string& argument) {
    return !argument.empty() && argument.front() != '-' && std::filesystem::path(argument).is_relative();
}

void MakeAbsolute(std::string& argument, const std::filesystem::path& base) {
    if (IsRelativePath(argument)) {
        argument = (base / argument).string();
    }
}

bool IsBatchSwitch(std::string_view argument) {
    return !argument.empty() && (argument.front() == '-' || argument.front() == '/') &&
           argument.substr(1) == kBatchSwitch;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The print switch an argument names, if any.
CommandLinePrint::Kind PrintSwitch(std::string_view argument) {
    if (argument.size() < 2 || (argument.front() != '-' && argument.front() != '/')) {
        return CommandLinePrint::Kind::kNone;
    }
    if (EqualIgnoringCase(argument.substr(1), "p")) {
        return CommandLinePrint::Kind::kPrint;
    }
    if (EqualIgnoringCase(argument.substr(1), "pt")) {
        return CommandLinePrint::Kind::kPrintTo;
    }
    return CommandLinePrint::Kind::kNone;
}

/// Takes the print switches out of the arguments of an interactive run, with the printer's name,
/// driver and port that follow the score after "/pt".
CommandLinePrint TakePrintSwitches(std::vector<std::string>& arguments) {
    CommandLinePrint print;
    for (const std::string& argument : arguments) {
        if (const CommandLinePrint::Kind kind = PrintSwitch(argument);
            kind != CommandLinePrint::Kind::kNone) {
            print.kind = kind;
        }
    }
    if (print.kind == CommandLinePrint::Kind::kNone) {
        return print;
    }
    std::vector<std::string> kept;
    // The words after the score: the printer's name, then the Windows form's driver and port. A printer
    // here is named by its queue alone, so those two are taken off and name nothing.
    constexpr std::size_t kPrintToWords = 3;
    std::size_t printToWords = 0;
    bool fileSeen = false;
    for (std::string& argument : arguments) {
        if (PrintSwitch(argument) != CommandLinePrint::Kind::kNone) {
            continue;
        }
        const bool isSwitch = argument.empty() || argument.front() == '-';
        if (!isSwitch && !fileSeen) {
            fileSeen = true;
            print.file = argument;
        } else if (!isSwitch && print.kind == CommandLinePrint::Kind::kPrintTo &&
                   printToWords < kPrintToWords) {
            if (printToWords++ == 0) {
                print.printer = std::move(argument);
            }
            continue;
        }
        kept.push_back(std::move(argument));
    }
    arguments = std::move(kept);
    return print;
}

} // namespace

RunModes ParseCommandLine(int argc, const char* const* argv) {
    RunModes modes;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    // The last argument can only be a request file.
    std::size_t requestIndex = 0;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (IsBatchSwitch(arguments[i])) {
            modes.batch = true;
            requestIndex = i + 1;
            modes.requestPath = arguments[requestIndex];
            break;
        }
    }
    // The switch is a whole argument: a score or folder whose name holds it is no switch. The request
    // file is a file whatever its name.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kTestModeSwitch && !(modes.batch && i == requestIndex)) {
            modes.testMode = true;
        }
    }
    if (!modes.batch) {
        for (std::string& argument : arguments) {
            if (argument != kTestModeSwitch) {
                modes.arguments.push_back(std::move(argument));
            }
        }
        modes.print = TakePrintSwitches(modes.arguments);
    }
    std::error_code ec;
    modes.startDirectory = std::filesystem::current_path(ec);
    MakePathsAbsolute(modes);
    return modes;
}

void MakePathsAbsolute(RunModes& modes) {
    if (modes.startDirectory.empty()) {
        return;
    }
    for (std::string& argument : modes.arguments) {
        MakeAbsolute(argument, modes.startDirectory);
    }
    MakeAbsolute(modes.print.file, modes.startDirectory);
    // The request is always a file, even one whose name starts with '-'.
    if (!modes.requestPath.empty() && std::filesystem::path(modes.requestPath).is_relative()) {
        modes.requestPath = (modes.startDirectory / modes.requestPath).string();
    }
}

std::string NamedScore(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument.front() != '-') {
            return argument;
        }
    }
    return {};
}
