// The end of a test program's run: GoogleTest's result, with a run that skipped cases told apart.
#include "TestRun.h"

#include <gtest/gtest.h>

namespace varnel::test {

int RunSelectedTests() {
    const int status = RUN_ALL_TESTS();
    if (status == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return VARNEL_TEST_SKIPPED_EXIT_CODE;
    }
    return status;
}

} // namespace varnel::test
