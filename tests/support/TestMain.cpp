// The main function of the core-code tests: GoogleTest and GoogleMock, ending as RunSelectedTests says.
#include "TestRun.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    return varnel::test::RunSelectedTests();
}
