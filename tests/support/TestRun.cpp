// The end of a test program's run: GoogleTest's result, with a run that skipped cases told apart.
#include "TestRun.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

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

int RunSelectedTests() {
    const int status = RUN_ALL_TESTS();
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
