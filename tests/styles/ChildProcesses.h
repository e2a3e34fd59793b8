// Child processes for the tests of running copies of the program and of imports killed part-way: made
// from a small process forked early, one at a time or several started together through a gate.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_CHILDREN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_CHILDREN_UNDER_ASAN 1
#endif
#endif
#ifdef VARNEL_CHILDREN_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace trainingtest {

/// Gives the memory the allocator holds free back to the system, in a process that only forks from now
/// on: a test program that has run many cases holds hundreds of megabytes there (AddressSanitizer keeps
/// every freed block for a while, up to 256 MB), and each child forked from the process copies the page
/// tables of all it holds and then each page it writes: in a part of the style tests' whole run that
/// copying took a quarter of the processor time. Nothing the process still uses moves; its children
/// start with an empty quarantine, which their own frees fill as before.
inline void GiveBackFreeMemory() {
#ifdef VARNEL_CHILDREN_UNDER_ASAN
    __sanitizer_purge_allocator();
#else
    ::malloc_trim(0);
#endif
}

/// Writes all of `bytes` to a pipe, their length and a line end first; false when it could not.
inline bool Send(int fd, const std::string& bytes) {
    const std::string message = std::to_string(bytes.size()) + "\n" + bytes;
    for (std::size_t done = 0; done < message.size();) {
        const ssize_t wrote = ::write(fd, message.data() + done, message.size() - done);
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

/// Reads one message Send wrote; nothing when the pipe ended first.
inline std::optional<std::string> Receive(int fd) {
    std::string length;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
        length += c;
    }
    if (c != '\n' || length.empty()) {
        return std::nullopt;
    }
    std::string bytes(std::stoul(length), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

/// What a child's work calls once it is ready to act (its copy of the program started): it returns when
/// every child of the same run has called it, or has ended without (at most a minute later), so that
/// the children act together.
using ChildGate = std::function<void()>;

/// Makes the children from a small process forked once, when the test is still small: forking costs
/// what the forking process maps, and a test that has run hundreds of imports maps far more. The small
/// process gives back what its allocator holds free (GiveBackFreeMemory), which in a whole run of the
/// program is most of what the earlier cases left it. Each child
/// runs `work` on a command line and sends back what it returns; the small process then sends whether
/// the child was killed.
class ChildMaker {
public:
    using Work = std::function<std::string(const std::string& command, const ChildGate& gate)>;

    explicit ChildMaker(Work work) {
        int commands[2];
        int replies[2];
        if (::pipe(commands) != 0 || ::pipe(replies) != 0) {
            return;
        }
        server_ = ::fork();
        if (server_ == 0) {
            ::close(commands[1]);
            ::close(replies[0]);
            GiveBackFreeMemory();
            Serve(work, commands[0], replies[1]);
            ::_exit(0);
        }
        ::close(commands[0]);
        ::close(replies[1]);
        commands_ = commands[1];
        replies_ = replies[0];
    }
    /// Work that needs no gate.
    explicit ChildMaker(const std::function<std::string(const std::string&)>& work)
        : ChildMaker(Work([work](const std::string& command, const ChildGate&) { return work(command); })) {}
    ~ChildMaker() {
        ::close(commands_);
        ::close(replies_);
        // Ended at once: a process forked meanwhile may hold the other end of its command pipe open.
        ::kill(server_, SIGKILL);
        int status = 0;
        ::waitpid(server_, &status, 0);
    }
    ChildMaker(const ChildMaker&) = delete;
    ChildMaker& operator=(const ChildMaker&) = delete;

    /// Runs `command` in a new child; whether it was killed, and what it sent back (empty when killed).
    std::pair<bool, std::string> Run(const std::string& command) { return RunTogether({command}).front(); }

    /// Runs each command in a child of its own, all at once; for each, in order, whether it was killed
    /// and what it sent back (empty when killed).
    std::vector<std::pair<bool, std::string>> RunTogether(const std::vector<std::string>& commands) {
        std::vector<std::pair<bool, std::string>> results(commands.size(), {false, ""});
        if (!Send(commands_, std::to_string(commands.size()))) {
            return results;
        }
        for (const std::string& command : commands) {
            Send(commands_, command);
        }
        for (std::pair<bool, std::string>& result : results) {
            const std::optional<std::string> status = Receive(replies_);
            result = {status == "killed", Receive(replies_).value_or("")};
        }
        return results;
    }

private:
    /// In the small process: each run's children forked, let through the gate together, and their
    /// replies and ends sent back in order.
    static void Serve(const Work& work, int commands, int replies) {
        while (const std::optional<std::string> count = Receive(commands)) {
            std::vector<std::string> lines;
            for (unsigned long i = 0; i < std::stoul(*count); ++i) {
                lines.push_back(Receive(commands).value_or(""));
            }
            int ready[2];
            int gate[2];
            if (::pipe(ready) != 0 || ::pipe(gate) != 0) {
                ::_exit(1);
            }
            std::vector<std::pair<pid_t, int>> children;
            for (const std::string& line : lines) {
                int reply[2];
                if (::pipe(reply) != 0) {
                    ::_exit(1);
                }
                const pid_t child = ::fork();
                if (child == 0) {
                    ::close(reply[0]);
                    const ChildGate pass = [&ready, &gate] {
                        char c = 0;
                        if (::write(ready[1], "r", 1) == 1 && ::read(gate[0], &c, 1) != 1) {
                            ::_exit(1);
                        }
                    };
                    ::_exit(Send(reply[1], work(line, pass)) ? 0 : 1);
                }
                ::close(reply[1]);
                children.emplace_back(child, reply[0]);
            }
            ::close(ready[1]);
            AwaitReady(ready[0], children.size());
            ::close(ready[0]);
            const std::string open(children.size(), 'g');
            if (::write(gate[1], open.data(), open.size()) != static_cast<ssize_t>(open.size())) {
                ::_exit(1);
            }
            for (const auto& [child, reply] : children) {
                const std::optional<std::string> sent = Receive(reply);
                ::close(reply);
                int status = 0;
                ::waitpid(child, &status, 0);
                Send(replies, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? "killed" : "ended");
                Send(replies, sent.value_or(""));
            }
            ::close(gate[0]);
            ::close(gate[1]);
        }
    }

    /// Waits until `count` children are ready, or all that may still be have ended (the pipe ends), or a
    /// minute has passed.
    static void AwaitReady(int ready, std::size_t count) {
        pollfd wait{ready, POLLIN, 0};
        for (std::size_t got = 0; got < count && ::poll(&wait, 1, 60000) == 1;) {
            char c = 0;
            if (::read(ready, &c, 1) != 1) {
                return;
            }
            ++got;
        }
    }

    pid_t server_ = -1;
    int commands_ = -1;
    int replies_ = -1;
};

} // namespace trainingtest
