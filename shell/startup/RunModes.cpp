// How the program was asked to run: batch or interactive, test mode, and the remaining arguments.
#include "shell/startup/RunModes.h"

#include <system_error>

namespace {

bool IsRelativePath(const std::string& argument) {
    return !argument.empty() && argument.front() != '-' && std::filesystem::path(argument).is_relative();
}

void MakeAbsolute(std::string& argument, const std::filesystem::path& base) {
    if (IsRelativePath(argument)) {
        argument = (base / argument).string();
    }
}

} // namespace

RunModes InteractiveRunModes(int argc, const char* const* argv) {
    RunModes modes;
    for (int i = 1; i < argc; ++i) {
        modes.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    std::error_code ec;
    modes.startDirectory = std::filesystem::current_path(ec);
    return modes;
}

void MakePathsAbsolute(RunModes& modes) {
    if (modes.startDirectory.empty()) {
        return;
    }
    for (std::string& argument : modes.arguments) {
        MakeAbsolute(argument, modes.startDirectory);
    }
    MakeAbsolute(modes.requestPath, modes.startDirectory);
}
