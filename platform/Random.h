// The program's random number generator with the classic 15-bit range.
#pragma once

#include <cstdint>

namespace platform {

/// A linear congruential generator giving numbers 0..kRandMax, the same sequence for the same seed on
/// every system. Each composing run or worker thread owns its own instance (there is no shared state);
/// tests derive from it to script the numbers drawn.
class RandomGenerator {
public:
    static constexpr int kRandMax = 32767;

    explicit RandomGenerator(std::uint32_t seed) : state_(seed) {}
    virtual ~RandomGenerator() = default;

    RandomGenerator(const RandomGenerator&) = default;
    RandomGenerator& operator=(const RandomGenerator&) = default;

    void Seed(std::uint32_t seed) { state_ = seed; }
    /// The next number, 0..kRandMax.
    virtual int Next();

private:
    std::uint32_t state_;
};

/// A seed taken from the current time, for runs that are not in test mode.
std::uint32_t ClockSeed();

} // namespace platform
