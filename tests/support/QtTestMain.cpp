// The main function of the window-code tests: one QApplication on the offscreen platform, then
// GoogleTest. Dialogs and windows are driven by scripted input (QTest), never by a person.
#include "TestRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QThreadPool>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace {

/// Whether a thread of Qt's thread pools ("Thread (pooled)") still runs in this process.
bool QtPoolThreadRuns() {
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        std::ifstream comm(it->path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)") {
            return true;
        }
    }
    return false;
}

/// Qt starts its threads detached: a thread of the painting pool, told to end when the application
/// goes, may still be releasing its thread record when the program ends, and under load the leak check
/// then reports that record (152 bytes from Qt Core) as lost. The run ends only once Qt's pool threads
/// are gone, waiting two seconds at most. A detached thread cannot be joined, so the wait gives the
/// processor away until the thread's entry leaves the process's task list.
void AwaitQtPoolThreadsGone() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (QtPoolThreadRuns() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
}

} // namespace

int main(int argc, char** argv) {
    varnel::test::KeepTemporaryFoldersInMemory();
    varnel::test::KeepThreadPriority();
    // Every remembering layout pass of every test is checked against a whole pass.
    setenv("VARNEL_CHECK_LAYOUT", "1", 0);
    // Without a display the tests still run; an explicit QT_QPA_PLATFORM (xcb under Xvfb) is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        // Qt's raster painting splits a large fill among the threads of the global pool and waits for
        // them all: every window a test shows costs hundreds of such hand-overs, and on a busy machine
        // each waits for a free core, which made a window test forty times slower at twice the load
        // than on a quiet machine. One pool thread paints the same pixels with one hand-over a fill.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        ::testing::InitGoogleMock(&argc, argv);
        status = varnel::test::RunSelectedTests();
    }
    AwaitQtPoolThreadsGone();
    return status;
}
