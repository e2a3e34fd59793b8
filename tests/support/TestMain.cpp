// The main function of the core-code tests: GoogleTest and GoogleMock, ending as RunSelectedTests says.
#include "TestRun.h"

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
    varnel::test::KeepTemporaryFoldersInMemory();
    varnel::test::KeepThreadPriority();
    // Every remembering layout pass of every test is checked against a whole pass.
    setenv("VARNEL_CHECK_LAYOUT", "1", 0);
    ::testing::InitGoogleMock(&argc, argv);
    return varnel::test::RunSelectedTests();
}
