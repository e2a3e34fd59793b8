// The operating-system boundary: outside platform/ no source includes a system header or calls the
// system directly.
//
// docs/ARCHITECTURE.md ("Operating-system services"): the operating system is reached through platform/
// only. This test reads every source outside platform/ (tests/, tools/, bench/ and fuzz/ are not
// checked) and reports each include of a POSIX or Linux header and each call of a system function,
// after taking out comments and string literals. The C and C++ standard libraries (std::filesystem,
// streams, <ctime>, std::getenv) are no system calls here; std::system is. kAllowed names the files that
// must stay outside, with the reason.
#include "SourceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace sourcescan;

// Files that reach the system themselves, and why they must.
const std::map<std::string, std::string> kAllowed = {
    // The playback library binds FluidSynth and ALSA by their sonames, which the system's loader finds
    // along its own search path; the platform layer loads libraries by absolute path only, so that the
    // program can never bind another library of a name it asked for.
    {"brvtune/SystemLibrary.cpp", "opens the system's sound libraries by soname"},
    // The MIDI input's reader thread waits on the descriptors the ALSA sequencer hands out, woken by an
    // eventfd when the input closes: the descriptors are ALSA's, not a service the program uses.
    {"brvtune/MidiInput.cpp", "waits on the ALSA sequencer's descriptors"},
};

// Folders that are not checked: the platform layer itself, and code that is no part of a program.
const std::set<std::string> kUnchecked = {"platform", "tests", "tools", "bench", "fuzz",
                                          "data",     "docs",  "cmake", "corpus"};

// Headers of the system (POSIX, Linux), as written between the angle brackets.
const std::regex kSystemHeader(
    R"re(^(unistd|fcntl|signal|csignal|dlfcn|poll|pthread|dirent|pwd|grp|termios|spawn|sched|syslog|netdb|semaphore|mqueue|utime|wait|ftw|glob|libgen|link|elf)\.h$|^csignal$|^(sys|linux|arpa|netinet|asm|bits)/)re");

// System functions that have no other meaning: a call of one is reported however it is written.
const std::set<std::string> kSystemFunctions = {
    "fork",        "vfork",       "execv",       "execve",  "execvp",      "execl",    "execlp",
    "execle",      "waitpid",     "wait4",       "dlopen",  "dlsym",       "dlclose",  "dlerror",
    "sigaction",   "sigprocmask", "pipe2",       "fdopen",  "fileno",      "setenv",   "unsetenv",
    "putenv",      "getpid",      "getppid",     "geteuid", "getuid",      "getegid",  "getgid",
    "setsid",      "setpriority", "getpriority", "mkstemp", "mkdtemp",     "popen",    "pclose",
    "chdir",       "fchdir",      "fchmod",      "lchown",  "fchown",      "lstat",    "fstat",
    "fstatat",     "fsync",       "fdatasync",   "syncfs",  "unlinkat",    "renameat", "openat",
    "readlink",    "symlink",     "ftruncate",   "statvfs", "fstatvfs",    "sysconf",  "isatty",
    "ioctl",       "mmap",        "munmap",      "eventfd", "close_range", "prctl",    "syscall",
    "_exit",       "access",      "faccessat",   "flock",   "lockf",       "usleep",   "nanosleep",
    "sched_yield",
};

// System functions whose names are common words (a stream's write, a dialog's close): reported only
// when called through the global namespace ("::write(").
const std::set<std::string> kGlobalOnly = {
    "open",  "close", "read",   "write",  "rename", "unlink", "stat",     "mkdir", "rmdir",
    "chmod", "chown", "pipe",   "dup",    "dup2",   "poll",   "select",   "kill",  "signal",
    "sleep", "pread", "pwrite", "remove", "sync",   "link",   "truncate", "wait",  "exit"};

/// The system use of a call of `name` whose name starts at `at` in `line`, or nothing.
std::string SystemUseOfCall(const std::string& line, std::size_t at, const std::string& name) {
    std::size_t before = at;
    while (before > 0 && line[before - 1] == ' ') {
        --before;
    }
    const bool member =
        (before >= 1 && line[before - 1] == '.') || (before >= 2 && line.compare(before - 2, 2, "->") == 0);
    const bool scoped = before >= 2 && line.compare(before - 2, 2, "::") == 0;
    // "::name" names the global namespace; "std::name", "platform::name", "Type::name" do not.
    const bool global = scoped && (before == 2 || !IsWordChar(line[before - 3]));
    if (scoped && !global) {
        const bool standard = before >= 5 && line.compare(before - 5, 5, "std::") == 0;
        return standard && name == "system" ? "std::system()" : "";
    }
    if (member) {
        return "";
    }
    const bool system = kSystemFunctions.count(name) > 0 || (global && kGlobalOnly.count(name) > 0) ||
                        (global && name == "system");
    return system ? name + "()" : "";
}

/// What one line of code (comments and literals taken out) does with the system: the system header it
/// includes or the system functions it calls, each as "<header>" or "name()"; nothing when none.
std::vector<std::string> SystemUses(const std::string& line) {
    std::vector<std::string> uses;
    const std::size_t hash = line.find_first_not_of(" \t");
    if (hash != std::string::npos && line[hash] == '#') {
        const std::size_t open = line.find('<');
        const std::size_t close = line.find('>', open);
        if (line.find("include", hash) != std::string::npos && open != std::string::npos &&
            close != std::string::npos) {
            const std::string header = line.substr(open + 1, close - open - 1);
            if (std::regex_search(header, kSystemHeader)) {
                uses.push_back("<" + header + ">");
            }
        }
        return uses;
    }
    for (std::size_t i = 0; i < line.size();) {
        if (!IsWordChar(line[i]) || (i > 0 && IsWordChar(line[i - 1])) ||
            std::isdigit(static_cast<unsigned char>(line[i])) != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && IsWordChar(line[end])) {
            ++end;
        }
        std::size_t after = end;
        while (after < line.size() && line[after] == ' ') {
            ++after;
        }
        if (after < line.size() && line[after] == '(') {
            if (const std::string use = SystemUseOfCall(line, i, line.substr(i, end - i)); !use.empty()) {
                uses.push_back(use);
            }
        }
        i = end;
    }
    return uses;
}

/// Every checked source, relative to the source root, "/"-separated, in order.
std::vector<std::string> CheckedSources() {
    return SourcesOf(fs::path(VARNEL_SOURCE_DIR), kUnchecked);
}

/// The system uses of one source, as "file:line: use" lines.
std::vector<std::string> SystemUsesOf(const std::string& relative) {
    std::istringstream lines(WithoutCommentsAndLiterals(ReadSource(fs::path(VARNEL_SOURCE_DIR), relative)));
    std::vector<std::string> found;
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        for (const std::string& use : SystemUses(line)) {
            found.push_back(relative + ":" + std::to_string(number) + ": " + use);
        }
    }
    return found;
}

TEST(SystemCallsTest, OnlyThePlatformLayerReachesTheSystem) {
    const std::vector<std::string> files = CheckedSources();
    ASSERT_GT(files.size(), 100u) << "no sources under " << VARNEL_SOURCE_DIR;
    std::string violations;
    std::set<std::string> allowedInUse;
    for (const std::string& file : files) {
        const std::vector<std::string> uses = SystemUsesOf(file);
        if (kAllowed.count(file) > 0) {
            if (!uses.empty()) {
                allowedInUse.insert(file);
            }
            continue;
        }
        for (const std::string& use : uses) {
            violations += "\n  " + use;
        }
    }
    EXPECT_TRUE(violations.empty())
        << "system headers and calls outside platform/ (put the service into platform/, see "
           "docs/ARCHITECTURE.md, \"Operating-system services\"):"
        << violations;
    for (const auto& [file, why] : kAllowed) {
        EXPECT_TRUE(allowedInUse.count(file) > 0) << file << " is allowed to reach the system (" << why
                                                  << ") but no longer does, or is gone: take it off the list";
    }
}

// The scanner itself, on lines of code as they stand in a source.
TEST(SystemCallsTest, WhatCountsAsASystemUse) {
    struct Case {
        const char* code;
        std::vector<std::string> uses;
    };
    const Case cases[] = {
        {"#include <unistd.h>", {"<unistd.h>"}},
        {"  #  include <sys/stat.h>", {"<sys/stat.h>"}},
        {"#include <linux/close_range.h>", {"<linux/close_range.h>"}},
        {"#include <csignal>", {"<csignal>"}},
        {"#include <cstdio>", {}},
        {"#include <filesystem>", {}},
        {"#include \"platform/SaveTarget.h\"", {}},
        {"const int fd = ::open(path.c_str(), O_RDONLY);", {"open()"}},
        {"ok = ::write(fd, data, size) > 0 && ::close(fd) == 0;", {"write()", "close()"}},
        {"if (::access(path.c_str(), R_OK) == 0) {", {"access()"}},
        {"if (access(path.c_str(), R_OK) == 0) {", {"access()"}},
        {"const pid_t child = fork();", {"fork()"}},
        {"std::FILE* f = fdopen(fd, \"rb\");", {"fdopen()"}},
        {"::setenv(\"A\", \"b\", 0);", {"setenv()"}},
        {"std::system(command.c_str());", {"std::system()"}},
        {"stream.write(data, size); file->close();", {}},
        {"std::rename(a, b); fs::remove(path, ec);", {}},
        {"platform::MayRead(path); platform::CreateNewEmptyFile(flag);", {}},
        {"window_->close(); dialog.open();", {}},
        {"bool Writer::write(int fd);", {}},
        {"const char* home = std::getenv(\"HOME\");", {}},
        {"const std::time_t now = std::time(nullptr);", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemUses(WithoutCommentsAndLiterals(c.code)), c.uses) << c.code;
    }
    // Comments and literals are no code.
    EXPECT_TRUE(SystemUses(WithoutCommentsAndLiterals("x = 1; // ::write(fd, b, 1) once fork()")).empty());
    EXPECT_TRUE(SystemUses(WithoutCommentsAndLiterals("log(\"::open(\"); /* fork() */ y();")).empty());
    EXPECT_TRUE(SystemUses(WithoutCommentsAndLiterals("t = R\"x(::close(fd))x\"; c = ')';")).empty());
    EXPECT_EQ(WithoutCommentsAndLiterals("a /* b\nc */ d").find('\n'), 6u) << "line breaks are kept";
}

} // namespace
