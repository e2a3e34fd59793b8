// The training of a style's eight networks, and the worker thread it runs on.
#pragma once

#include "compose/training/TrainingRecord.h"
#include "styles/StilEintrag.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

/// Where and how a run trains.
struct TrainingOptions {
    /// The networks folder (ends in a separator): the pattern files are read and the nets written there.
    std::string networksFolder;
    /// The seed of the first weights (none: 0 in test mode, else the clock).
    std::optional<std::uint32_t> seed;
};

/// Trains the networks of `entry` one after the other (major, then minor, as far as the style has
/// harmony-function training patterns of that mode) into temporary twins of its net files, writing the
/// protocol, progress and results into `window`, whose record takes the nets that trained well. Stops
/// at the first net that fails. Ends with the result box, the statistics on success, and the end of the
/// run handed to the user-interface thread. 0 trained, -1 a pattern file failed, -2 a net file failed,
/// -3 stopped. Once the control's quit flag is set the run stops, removes the temporary nets it wrote
/// and makes no further call into the window. An exception inside the training ends the run as failed
/// (-4, Netztrainer::kFailedWithError) with its reason in the protocol. Runs on the worker thread (or,
/// without window, on the caller's).
int RunTraining(const StilEintrag& entry, TrainingWindow& window, TrainingControl& control,
                const TrainingOptions& options);

/// The worker thread of the style training: one run at a time, at the lowest priority. No exception
/// leaves the thread (one that escapes the run makes its result -4). The window must outlive a run; the
/// program's end stops the run through StopForExit.
class TrainingWorker {
public:
    TrainingWorker() = default;
    /// Sets the quit flag of a run still going and waits for it (without serving the user interface).
    ~TrainingWorker();
    TrainingWorker(const TrainingWorker&) = delete;
    TrainingWorker& operator=(const TrainingWorker&) = delete;

    /// True while a run goes on.
    bool IsRunning() const { return running_.load(); }
    /// Starts RunTraining on a copy of `entry` with the window's record control. False (nothing
    /// started) while a run goes on.
    bool Start(const StilEintrag& entry, TrainingWindow& window, TrainingOptions options);
    /// The program's end: sets the quit flag, calls `serveUiCalls` (which runs the calls the worker
    /// has already made into the user-interface thread) until the run has ended, and joins the thread.
    void StopForExit(const std::function<void()>& serveUiCalls);
    /// Waits for a run to end and joins its thread; the result of the last run, 0 when none ran. Not on
    /// the thread that serves the window's calls while a run goes on: the run would wait for it.
    int Wait();

private:
    void JoinEnded();

    std::thread thread_;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    TrainingControl* control_ = nullptr;
    int result_ = 0;
};
