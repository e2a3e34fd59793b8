// The pauses of an install run, so that tests run at full speed and a stop request ends them early.
#include "installer/Clock.h"

#include <algorithm>
#include <thread>

namespace vandre {

bool SystemClock::Wait(std::chrono::milliseconds duration, const std::atomic<bool>& stop) {
    constexpr std::chrono::milliseconds kSlice{20};
    const auto end = std::chrono::steady_clock::now() + duration;
    while (!stop.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return true;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kSlice, end - now));
    }
    return false;
}

} // namespace vandre
