// The cross-process lock: other processes and other threads are excluded, the holder may re-enter.
#include "platform/ProcessLock.h"
#include "tests/platform/LockHolder.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Checks who is kept out of a named lock by trying it from another process, a forked child,
// another thread and the holding thread. Each test puts its lock files in a temporary folder of
// its own. Holding goes by thread and name, not by object, and each successful lock needs an
// unlock of its own before others get in.
TEST(ProcessLockTest, TryLockFailsWhileAnotherProcessHoldsIt) {
    testenv::ScopedTempFolder folder;
    platform::ProcessLock lock("brevant_logmutex_test", folder.Path());
    testenv::LockHolder child(testenv::LockHolder::Where::kOtherProcess, "brevant_logmutex_test",
                              folder.Path());
    ASSERT_TRUE(child.Holds());
    EXPECT_FALSE(lock.TryLock());

    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    // Whatever the timing, a blocking Lock cannot have returned while the child still holds the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired.load());
    // The release must come before the join, as the waiter stays blocked in Lock until then.
    ASSERT_TRUE(child.Release());
    waiter.join();
    EXPECT_TRUE(acquired.load());
    ASSERT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(ProcessLockTest, ChildOfAHolderHasItsOwnLock) {
    testenv::ScopedTempFolder folder;
    platform::ProcessLock lock("shared", folder.Path());
    lock.Lock();
    // The lock is held at the moment of the fork, so the child starts with a copy of an object
    // that says it is held.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The inherited object must not count as holding the parent's lock.
        const bool busy = !lock.TryLock();
        ::_exit(busy ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means the child found the lock busy.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    lock.Unlock();
}

TEST(ProcessLockTest, ThreadsExcludeEachOtherAndTheHolderReenters) {
    testenv::ScopedTempFolder folder;
    platform::ProcessLock first("name", folder.Path());
    platform::ProcessLock second("name", folder.Path());
    EXPECT_EQ(first.LockFilePath(), second.LockFilePath());

    first.Lock();
    ASSERT_TRUE(second.TryLock()); // same thread, same name: re-entry
    {
        platform::ProcessLockGuard guard(first);
        bool otherGot = true;
        // Joined at once, so the attempt is made while this thread still holds the lock.
        std::thread([&] { otherGot = second.TryLock(); }).join();
        EXPECT_FALSE(otherGot);
    }
    // The guard has given back its own hold; two remain, and both have to go before the other
    // thread below can succeed.
    second.Unlock();
    first.Unlock();

    bool otherGot = false;
    std::thread([&] {
        platform::ProcessLockGuard guard(second, platform::ProcessLockGuard::TryTag{});
        otherGot = guard.OwnsLock();
    }).join();
    EXPECT_TRUE(otherGot);
}

TEST(ProcessLockTest, NameBecomesABareFileName) {
    testenv::ScopedTempFolder folder;
    const platform::ProcessLock lock("../up/and away", folder.Path() / "made");
    EXPECT_EQ(lock.LockFilePath(), folder.Path() / "made" / ".__up_and_away.lock");
    // No lock was taken, yet the missing folder has been made.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "made"));
}

} // namespace
