// A thread that calls a function at regular, drift-free moments.
#include "platform/PeriodicTimer.h"

namespace platform {

PeriodicTimer::~PeriodicTimer() {
    Stop();
}

bool PeriodicTimer::Start(std::chrono::milliseconds period, Callback callback) {
    if (period.count() <= 0 || !callback || std::this_thread::get_id() == workerId_.load()) {
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (running_ && !stopRequested_) {
            return false;
        }
    }
    // A thread that was told to stop from inside its callback is still to be joined.
    if (thread_.joinable()) {
        thread_.join();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = false;
    running_ = true;
    callback_ = std::move(callback);
    thread_ = std::thread(&PeriodicTimer::Run, this, std::chrono::steady_clock::now(), period);
    return true;
}

void PeriodicTimer::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    // Called from the callback: joining would wait for this very thread; it ends when the callback returns.
    if (std::this_thread::get_id() == workerId_.load()) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool PeriodicTimer::IsRunning() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return running_ && !stopRequested_;
}

void PeriodicTimer::Run(std::chrono::steady_clock::time_point start, std::chrono::milliseconds period) {
    workerId_ = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    long long tick = 1;
    while (!wake_.wait_until(lock, start + tick * period, [this] { return stopRequested_; })) {
        // The callback is not changed while the thread runs; calling it unlocked lets it call Stop().
        lock.unlock();
        callback_();
        lock.lock();
        ++tick;
        const auto now = std::chrono::steady_clock::now();
        if (start + tick * period <= now) {
            tick = (now - start) / period + 1;
        }
    }
    running_ = false;
    workerId_ = std::thread::id();
}

} // namespace platform
