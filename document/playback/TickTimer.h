// The periodic timer that drives playback, behind an interface so that tests drive the ticks themselves.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

/// Calls a function at a fixed period on a thread of its own until stopped. Stop may be called from the
/// tick itself; otherwise it waits until a running tick has returned.
class TickTimer {
public:
    virtual ~TickTimer() = default;
    /// False when the timer cannot run (a period below 1 ms among others).
    virtual bool Start(std::chrono::milliseconds period, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
};

/// The timer of the program: platform::PeriodicTimer, drift-free at absolute deadlines.
std::unique_ptr<TickTimer> MakePeriodicTickTimer();
