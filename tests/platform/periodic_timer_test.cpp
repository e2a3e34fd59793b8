// The periodic timer thread: it ticks, stops promptly and may be stopped from its own callback.
#include "platform/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

/// Waits (without a deadline that could fail under load, but bounded against a hang) for a condition.
template <typename Condition>
bool Eventually(Condition condition) {
    for (int i = 0; i < 6000 && !condition(); ++i) {
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// Each test declares what its callback touches before the timer: the timer is destroyed first, so its
// thread is joined before the counter goes out of scope, also where a test leaves the timer running.
TEST(PeriodicTimerTest, StopRightAfterStartReturnsAtOnce) {
    std::atomic<int> calls{0};
    platform::PeriodicTimer timer;
    ASSERT_TRUE(timer.Start(10s, [&] { ++calls; }));
    EXPECT_TRUE(timer.IsRunning());
    const auto before = std::chrono::steady_clock::now();
    timer.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(calls.load(), 0);
}

TEST(PeriodicTimerTest, TicksUntilStopped) {
    std::atomic<int> calls{0};
    platform::PeriodicTimer timer;
    ASSERT_TRUE(timer.Start(2ms, [&] { ++calls; }));
    EXPECT_FALSE(timer.Start(2ms, [] {}));
    ASSERT_TRUE(Eventually([&] { return calls.load() >= 5; }));
    timer.Stop();
    const int atStop = calls.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), atStop);

    // A stopped timer starts again.
    ASSERT_TRUE(timer.Start(2ms, [&] { ++calls; }));
    EXPECT_TRUE(Eventually([&] { return calls.load() > atStop; }));
}

TEST(PeriodicTimerTest, StopFromInsideTheCallback) {
    std::atomic<int> calls{0};
    platform::PeriodicTimer timer;
    ASSERT_TRUE(timer.Start(1ms, [&] {
        if (++calls == 3) {
            timer.Stop();
        }
    }));
    ASSERT_TRUE(Eventually([&] { return calls.load() >= 3; }));
    EXPECT_TRUE(Eventually([&] { return !timer.IsRunning(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), 3);
    ASSERT_TRUE(timer.Start(1ms, [&] { ++calls; }));
    EXPECT_TRUE(Eventually([&] { return calls.load() > 3; }));
}

TEST(PeriodicTimerTest, RefusesBadArguments) {
    platform::PeriodicTimer timer;
    EXPECT_FALSE(timer.Start(0ms, [] {}));
    EXPECT_FALSE(timer.Start(5ms, nullptr));
    EXPECT_FALSE(timer.IsRunning());
    timer.Stop(); // stopping an idle timer does nothing
}

} // namespace
