// Runs a program of the build as a process of its own, with a changed environment, and collects what it
// printed and its exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace programrun {

struct ProgramResult {
    int status = -1; ///< the exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

/// One environment change: a value sets the variable, none unsets it.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

/// Starts `argv` (argv[0] the program's path) in `directory` with the environment changes, waits for it
/// and returns its status and output; standard output and error go through files in `scratch`.
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                                const std::filesystem::path& directory,
                                const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "program-out.txt";
    const std::filesystem::path errFile = scratch / "program-err.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0 || !std::freopen(outFile.c_str(), "w", stdout) ||
            !std::freopen(errFile.c_str(), "w", stderr)) {
            ::_exit(126);
        }
        for (const auto& [name, value] : env) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ProgramResult result;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    result.out = read(outFile);
    result.err = read(errFile);
    return result;
}

} // namespace programrun
