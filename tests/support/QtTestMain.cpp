// The main function of the window-code tests: one QApplication on the offscreen platform, then
// GoogleTest. Dialogs and windows are driven by scripted input (QTest), never by a person.
#include "TestRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <cstdlib>

int main(int argc, char** argv) {
    // Every remembering layout pass of every test is checked against a whole pass.
    setenv("VARNEL_CHECK_LAYOUT", "1", 0);
    // Without a display the tests still run; an explicit QT_QPA_PLATFORM (xcb under Xvfb) is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return varnel::test::RunSelectedTests();
}
