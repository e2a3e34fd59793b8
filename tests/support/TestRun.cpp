// The end of a test program's run: GoogleTest's result, with a run that skipped cases told apart.
#include "TestRun.h"

#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace varnel::test {

namespace {

// A failure outside any case: in the program's or a suite's set-up or tear-down.
bool FailedOutsideCases(const ::testing::UnitTest& unit) {
    if (unit.ad_hoc_test_result().Failed()) {
        return true;
    }
    for (int n = 0; n < unit.total_test_suite_count(); ++n) {
        if (unit.GetTestSuite(n)->ad_hoc_test_result().Failed()) {
            return true;
        }
    }
    return false;
}

// The memory file system the tests' temporary folders go to, and the room it must have free: the
// tests of eight programs running at once keep well under a gigabyte there.
constexpr const char* kMemoryFolder = "/dev/shm";
constexpr std::uint64_t kMemoryFolderRoom = std::uint64_t{1} << 30;

} // namespace

void KeepTemporaryFoldersInMemory() {
    if (std::getenv("TMPDIR") != nullptr) {
        return;
    }
    struct statfs info {};
    if (::statfs(kMemoryFolder, &info) != 0 || info.f_type != TMPFS_MAGIC ||
        ::access(kMemoryFolder, W_OK | X_OK) != 0) {
        return;
    }
    if (static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_bsize) <
        kMemoryFolderRoom) {
        return;
    }
    ::setenv("TMPDIR", kMemoryFolder, 1);
}

void KeepThreadPriority() {
    platform::KeepThreadPriorities();
}

int RunSelectedTests() {
    const platform::ThreadPriorityCheck priority;
    const int status = RUN_ALL_TESTS();
    // The cases run the program's shutdown, which lowers the priority of its thread for the rest of the
    // program's life: in a test program that thread runs the next cases and starts their child
    // programs, which inherit it, and on a busy machine a thread of nice 19 or of the idle class gets
    // a core a hundredth of the time. The test programs keep their priority (KeepThreadPriority);
    // a case that still lowers it fails the run, whose cases all ran at the lowered priority.
    if (const std::optional<std::string> changed = priority.Changed()) {
        std::fprintf(stderr,
                     "The test program's main thread ended its cases at another priority than it started "
                     "with (%s): a case lowered it.\n",
                     changed->c_str());
        return 1;
    }
    // When CTest reads each case's result from the XML report (VARNEL_TEST_CASES_APART), a failed or
    // skipped case is that case's test result; the run itself fails only when something failed outside
    // the cases. A crash or a sanitizer report still ends the process with its own failure status.
    if (std::getenv("VARNEL_TEST_CASES_APART") != nullptr) {
        return FailedOutsideCases(*::testing::UnitTest::GetInstance()) ? 1 : 0;
    }
    // The run of a whole program looks at the suites together; their own runs report the skips.
    if (std::getenv("VARNEL_TEST_WHOLE_PROGRAM") != nullptr) {
        return status;
    }
    if (status == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return VARNEL_TEST_SKIPPED_EXIT_CODE;
    }
    return status;
}

} // namespace varnel::test
