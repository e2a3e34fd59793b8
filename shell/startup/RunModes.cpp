// How the program was asked to run: batch or interactive, test mode, and the remaining arguments.
#include "shell/startup/RunModes.h"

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

} // namespace

RunModes ParseCommandLine(int argc, const char* const* argv) {
    RunModes modes;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    // The last argument can only be a request file.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (IsBatchSwitch(arguments[i])) {
            modes.batch = true;
            modes.requestPath = arguments[i + 1];
            break;
        }
    }
    std::string commandLine;
    for (const std::string& argument : arguments) {
        commandLine += commandLine.empty() ? argument : " " + argument;
    }
    modes.testMode = commandLine.find(kTestModeSwitch) != std::string::npos;
    if (!modes.batch) {
        for (std::string& argument : arguments) {
            if (argument != kTestModeSwitch) {
                modes.arguments.push_back(std::move(argument));
            }
        }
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
    // The request is always a file, even one whose name starts with '-'.
    if (!modes.requestPath.empty() && std::filesystem::path(modes.requestPath).is_relative()) {
        modes.requestPath = (modes.startDirectory / modes.requestPath).string();
    }
}
