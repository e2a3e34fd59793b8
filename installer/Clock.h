// The pauses of an install run, so that tests run at full speed and a stop request ends them early.
#pragma once

#include <atomic>
#include <chrono>

namespace vandre {

/// Waits for a while unless stopped. Implemented by SystemClock and by fakes in tests.
class Clock {
public:
    virtual ~Clock() = default;
    /// Waits `duration`, returning early when stop becomes set; false when stopped.
    virtual bool Wait(std::chrono::milliseconds duration, const std::atomic<bool>& stop) = 0;
};

/// Sleeps in short slices, looking at the stop flag between them.
class SystemClock : public Clock {
public:
    bool Wait(std::chrono::milliseconds duration, const std::atomic<bool>& stop) override;
};

} // namespace vandre
