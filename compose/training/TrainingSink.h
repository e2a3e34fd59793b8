// Where a network training reports its protocol and progress, and where it reads the stop request.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

/// The two flags the user-interface thread hands to a running training, read without a lock.
struct TrainingControl {
    /// The user's stop request: 0 none, 1 the user asked to stop (Stop!, Escape, the close box). The
    /// training asks whether to abort once per epoch and writes 0 back when the answer is No.
    std::atomic<int> stopRequest{0};
    /// Set when the program is leaving: the training stops between two patterns with result -3 and
    /// makes no further call into the user interface, asks nothing and shows nothing.
    std::atomic<bool> quit{false};

    bool Quitting() const { return quit.load(); }
};

/// The protocol, the progress line, the progress bar and the remaining-time line of a training. The
/// training record window implements it (each call runs on the user-interface thread and returns when
/// it ran); a run without window reports to a console sink; tests record the calls.
class TrainingSink {
public:
    virtual ~TrainingSink() = default;
    /// Appends `text` (CR LF line ends) to the protocol; with `showInProgress` the progress line shows it.
    virtual void AppendProtocol(const std::string& text, bool showInProgress) = 0;
    /// The progress bar, 0 to 100.
    virtual void SetProgress(int percent) = 0;
    /// The remaining-time line.
    virtual void SetRemainingTime(const std::string& text) = 0;
};

/// A sink for runs without window: the protocol goes to a stream (CR LF written as LF), progress and
/// remaining time are left out unless `verbose`.
class ConsoleTrainingSink final : public TrainingSink {
public:
    explicit ConsoleTrainingSink(std::FILE* out = stdout, bool verbose = false)
        : out_(out), verbose_(verbose) {}

    void AppendProtocol(const std::string& text, bool showInProgress) override;
    void SetProgress(int percent) override;
    void SetRemainingTime(const std::string& text) override;

private:
    std::FILE* out_;
    bool verbose_;
};
