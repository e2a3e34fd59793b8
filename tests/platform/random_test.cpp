// The random generator's sequence is fixed for a seed.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(platform::RandomGenerator& generator, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back(generator.Next());
    }
    return numbers;
}

TEST(RandomTest, PinnedSequences) {
    platform::RandomGenerator generator(0);
    EXPECT_EQ(Draw(generator, 10),
              (std::vector<int>{38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612}));
    generator.Seed(1);
    EXPECT_EQ(Draw(generator, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    generator.Seed(0);
    EXPECT_EQ(generator.Next(), 38);
}

TEST(RandomTest, StaysInRange) {
    platform::RandomGenerator generator(platform::ClockSeed());
    int highest = 0;
    int lowest = platform::RandomGenerator::kRandMax;
    // 2,000,000 draws: the chance that one given value never comes is e^-61, so neither extreme is missed
    // by chance whatever the clock seed (200,000 draws missed one in about 200 runs).
    for (int i = 0; i < 2000000; ++i) {
        const int n = generator.Next();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, platform::RandomGenerator::kRandMax);
        highest = std::max(highest, n);
        lowest = std::min(lowest, n);
    }
    // Over a full period's worth of draws the whole 15-bit range is reached.
    EXPECT_EQ(highest, platform::RandomGenerator::kRandMax);
    EXPECT_EQ(lowest, 0);
}

} // namespace
