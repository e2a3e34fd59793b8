// Runs a program of the build as a process of its own, with a changed environment, and collects what it
// printed and its exit status; several may run at once.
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

/// A program StartProgram started, until FinishProgram has waited for it.
struct StartedProgram {
    pid_t pid = -1;
    std::filesystem::path outFile;
    std::filesystem::path errFile;
};

/// Starts `argv` (argv[0] the program's path) in `directory` with the environment changes and returns at
/// once; standard output and error go to the files "<name>-out.txt" and "<name>-err.txt" in `scratch`, so
/// that programs of different names may run at the same time.
inline StartedProgram StartProgram(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                                   const std::filesystem::path& directory,
                                   const std::filesystem::path& scratch,
                                   const std::string& name = "program") {
    StartedProgram started;
    started.outFile = scratch / (name + "-out.txt");
    started.errFile = scratch / (name + "-err.txt");
    started.pid = ::fork();
    if (started.pid == 0) {
        if (::chdir(directory.c_str()) != 0 || !std::freopen(started.outFile.c_str(), "w", stdout) ||
            !std::freopen(started.errFile.c_str(), "w", stderr)) {
            ::_exit(126);
        }
        for (const auto& [variable, value] : env) {
            if (value) {
                ::setenv(variable.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(variable.c_str());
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
    return started;
}

/// Waits for a started program and returns its status and output.
inline ProgramResult FinishProgram(const StartedProgram& started) {
    ProgramResult result;
    int status = 0;
    if (started.pid > 0 && ::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    result.out = read(started.outFile);
    result.err = read(started.errFile);
    return result;
}

/// Runs `argv` as StartProgram starts it and waits for it.
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                                const std::filesystem::path& directory,
                                const std::filesystem::path& scratch) {
    return FinishProgram(StartProgram(argv, env, directory, scratch));
}

} // namespace programrun
