// A child process that runs while a test needs a process other than its own, with its stamp.
#pragma once

#include "platform/Processes.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace testenv {

/// A child process that runs until it is dropped, and its stamp (ProcessStamp).
class LiveChild {
public:
    LiveChild() {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string stamp = platform::ProcessStamp() + "\n";
            if (::write(ends[1], stamp.data(), stamp.size()) != static_cast<ssize_t>(stamp.size())) {
                ::_exit(1);
            }
            for (;;) {
                ::pause();
            }
        }
        ::close(ends[1]);
        for (char c = 0; ::read(ends[0], &c, 1) == 1 && c != '\n';) {
            stamp_ += c;
        }
        ::close(ends[0]);
    }
    ~LiveChild() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;
    std::string Pid() const { return std::to_string(pid_); }
    const std::string& Stamp() const { return stamp_; }

private:
    pid_t pid_ = -1;
    std::string stamp_;
};

} // namespace testenv
