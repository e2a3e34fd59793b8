// SIGTERM in an interactive run: the main window's normal close on the user-interface thread, with its
// save question; Cancel keeps the program running, No ends it through the shutdown.
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/PlainMainWindow.h"
#include "shell/ui/QtApplicationWindows.h"
#include "shell/ui/SigtermNotifier.h"
#include "shell/ui/VarnelMain.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ui/BoxScript.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

using namespace shelltest;
using namespace boxscript;

class SigtermTest : public ShellTest {
protected:
    StartupOptions FastOptions() {
        StartupOptions options = Options();
        // Every look at the clock is a second later: the picture adds no wait.
        options.clock = [this] { return now_ += std::chrono::milliseconds(1000); };
        return options;
    }
    std::chrono::milliseconds now_{0};
};

TEST_F(SigtermTest, AsksTheSaveQuestionCancelKeepsRunningNoEnds) {
    ShipCadencesAndCatalogue();
    SigtermNotifier sigterm;
    ASSERT_TRUE(sigterm.IsInstalled());
    QtApplicationWindows windows;
    VarnelApplication application(Modes(false), windows, FastOptions());
    AnswerNextBox(kIdYes); // the log's "Continue Logging?": logging is on for this test
    ASSERT_TRUE(application.InitInstance());
    PlainMainWindow* mainWindow = windows.MainWindow();
    ASSERT_NE(mainWindow, nullptr);

    // A modified score: every close asks to save it.
    std::vector<QThread*> askedOn;
    mainWindow->SetCloseQuery([&askedOn] {
        askedOn.push_back(QThread::currentThread());
        return ShowMessageBox("Save changes to Chorale?", kMbYesNoCancel | kMbIconExclamation, 0) !=
               kIdCancel;
    });
    bool visibleAfterCancel = false;
    AnswerNextBox(kIdCancel);
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    QTimer::singleShot(300, [&] {
        visibleAfterCancel = mainWindow->isVisible();
        AnswerNextBox(kIdNo);
        ::kill(::getpid(), SIGTERM);
    });

    const int result = RunEventLoop(windows, sigterm);
    EXPECT_EQ(application.ExitInstance(result), 0);

    EXPECT_TRUE(visibleAfterCancel) << "Cancel keeps the program running";
    ASSERT_EQ(askedOn.size(), 2u);
    EXPECT_EQ(askedOn[0], qApp->thread());
    EXPECT_EQ(askedOn[1], qApp->thread());
    EXPECT_FALSE(mainWindow->isVisible());
    const std::string log = ReadLog();
    EXPECT_NE(log.find("| BoxRes: 2\r\n"), std::string::npos);
    EXPECT_LT(log.find("| BoxRes: 7\r\n"), log.find("| Application ended\r\n"));
}

TEST_F(SigtermTest, RequestBeforeTheWindowExistsIsKept) {
    SigtermNotifier sigterm;
    ASSERT_TRUE(sigterm.IsInstalled());
    ::kill(::getpid(), SIGTERM);
    for (int i = 0; i < 100 && !sigterm.HasPendingRequest(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(sigterm.HasPendingRequest());

    QWidget window;
    window.show();
    sigterm.SetWindow(&window);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(sigterm.HasPendingRequest());
}

} // namespace
