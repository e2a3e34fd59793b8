// Lowering a thread's priority: the thread alone, and not at all where the test programs keep theirs.
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr const char* kKeepVariable = "VARNEL_KEEP_THREAD_PRIORITY";

struct Priority {
    int policy = 0;
    int nice = 0;
};

Priority ThisThreadsPriority() {
    Priority priority;
    priority.policy = ::sched_getscheduler(0);
    errno = 0;
    priority.nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    return priority;
}

/// Sets the keep variable (or removes it, for nullopt) for the life of the object.
class KeepVariable {
public:
    explicit KeepVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv(kKeepVariable)) {
            old_ = old;
        }
        Set(value);
    }
    ~KeepVariable() { Set(old_); }
    KeepVariable(const KeepVariable&) = delete;
    KeepVariable& operator=(const KeepVariable&) = delete;

private:
    static void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(kKeepVariable, value->c_str(), 1);
        } else {
            ::unsetenv(kKeepVariable);
        }
    }
    std::optional<std::string> old_;
};

/// What `lower` returned on a new thread, and that thread's priority before and after it.
struct Lowered {
    bool took = false;
    Priority before;
    Priority after;
};

Lowered OnAThreadOfItsOwn(bool (*lower)()) {
    Lowered result;
    // A thread of its own: the test program's main thread keeps its priority for the next cases.
    std::thread thread([&] {
        result.before = ThisThreadsPriority();
        result.took = lower();
        result.after = ThisThreadsPriority();
    });
    thread.join();
    return result;
}

TEST(ThreadPriorityTest, EachFunctionLowersItsThreadOnlyWithoutTheKeepVariable) {
    const Priority mainBefore = ThisThreadsPriority();
    const struct {
        const char* name;
        bool (*lower)();
        bool idleClassOrNice; ///< the idle class, or nice 19 where the class is refused
    } functions[] = {{"LowerCurrentThreadPriority", platform::LowerCurrentThreadPriority, true},
                     {"NiceCurrentThread", platform::NiceCurrentThread, false}};
    const std::optional<std::string> settings[] = {std::nullopt, "", "1", "yes"};
    for (const auto& function : functions) {
        for (const auto& setting : settings) {
            SCOPED_TRACE(std::string(function.name) + ", " + kKeepVariable + "=" +
                         setting.value_or("(unset)"));
            const bool keeps = setting.has_value() && !setting->empty();
            const KeepVariable variable(setting);
            const Lowered lowered = OnAThreadOfItsOwn(function.lower);
            if (keeps) {
                EXPECT_FALSE(lowered.took);
                EXPECT_EQ(lowered.after.policy, lowered.before.policy);
                EXPECT_EQ(lowered.after.nice, lowered.before.nice);
                continue;
            }
            ASSERT_TRUE(lowered.took);
            if (function.idleClassOrNice && lowered.after.policy == SCHED_IDLE) {
                continue;
            }
            EXPECT_EQ(lowered.after.policy, lowered.before.policy);
            EXPECT_EQ(lowered.after.nice, 19);
        }
    }
    // The threads lowered themselves alone.
    const Priority mainAfter = ThisThreadsPriority();
    EXPECT_EQ(mainAfter.policy, mainBefore.policy);
    EXPECT_EQ(mainAfter.nice, mainBefore.nice);
}

// The check the test and benchmark programs end with: nothing while a thread runs at the priority it
// noted, the priority now and then once the thread was lowered; and keeping the priorities sets the
// variable the two functions above obey, but never over a value the environment gives.
TEST(ThreadPriorityTest, TheCheckNamesALoweredThreadAndKeepingLeavesAGivenSettingAlone) {
    const KeepVariable unset(std::nullopt);
    std::optional<std::string> unchanged;
    std::optional<std::string> lowered;
    Priority start;
    Priority after;
    std::thread thread([&] {
        const platform::ThreadPriorityCheck check;
        start = ThisThreadsPriority();
        unchanged = check.Changed();
        ASSERT_TRUE(platform::NiceCurrentThread());
        after = ThisThreadsPriority();
        lowered = check.Changed();
    });
    thread.join();
    EXPECT_EQ(unchanged, std::nullopt);
    EXPECT_EQ(after.nice, 19);
    EXPECT_EQ(lowered, "scheduling class " + std::to_string(after.policy) + ", nice 19; at the start " +
                           std::to_string(start.policy) + ", nice " + std::to_string(start.nice));

    for (const std::optional<std::string>& given :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("yes")}) {
        SCOPED_TRACE(given.value_or("(unset)"));
        const KeepVariable variable(given);
        platform::KeepThreadPriorities();
        const char* now = std::getenv(kKeepVariable);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(std::string(now), given.value_or("1"));
    }
}

} // namespace
