// The program's random number generator with the classic 15-bit range.
#include "platform/Random.h"

#include <chrono>

namespace platform {

int RandomGenerator::Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

std::uint32_t ClockSeed() {
    // Microseconds rather than seconds, so that workers started within one second differ.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

} // namespace platform
