// A thread that calls a function at regular, drift-free moments.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// Calls a callback on its own thread at start + n × period (n = 1, 2, ...). Deadlines are absolute, so
/// a late call does not shift the later ones; deadlines missed while a call ran long are skipped, not
/// made up in a burst. The timer owns its thread: Stop() (and the destructor) wake it at once and join
/// it. Stop() may be called from inside the callback: the thread then ends after the callback returns
/// and is joined by the next Start() or by the destructor. The owner must not destroy the timer from
/// inside its own callback.
class PeriodicTimer {
public:
    using Callback = std::function<void()>;

    PeriodicTimer() = default;
    ~PeriodicTimer();

    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    /// Starts the thread; false when the period is not positive, the callback is empty, the timer is
    /// running, or the call comes from the timer's own thread.
    bool Start(std::chrono::milliseconds period, Callback callback);
    void Stop();
    bool IsRunning() const;

private:
    void Run(std::chrono::steady_clock::time_point start, std::chrono::milliseconds period);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    bool running_ = false;
    Callback callback_;
    std::thread thread_;
    std::atomic<std::thread::id> workerId_{};
};

} // namespace platform
