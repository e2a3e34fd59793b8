// SIGTERM in an interactive run: the main window's normal close on the user-interface thread, with its
// save question; Cancel keeps the program running, No ends it through the shutdown.
#include "document/CVarnelDoc.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/MainFrameWindow.h"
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
    windows.SetLinksDialog([](bool, bool) { return LinksAnswer{}; });
    VarnelApplication application(Modes(false), windows, FastOptions());
    AnswerNextBox(kIdYes); // the log's "Continue Logging?": logging is on for this test
    ASSERT_TRUE(application.InitInstance());
    MainFrameWindow* mainWindow = windows.MainWindow();
    ASSERT_NE(mainWindow, nullptr);

    // A modified score (the new one the start-up opened): every close asks to save it.
    ASSERT_NE(mainWindow->ActiveChild(), nullptr);
    mainWindow->ActiveChild()->GetDocument().SetModifiedFlag(true);
    std::vector<QThread*> askedOn;
    const auto answer = [&askedOn](int button) {
        WhenBoxOpens([&askedOn, button](QMessageBox& box) {
            askedOn.push_back(QThread::currentThread());
            ButtonFor(box, button)->click();
        });
    };
    bool visibleAfterCancel = false;
    answer(kIdCancel);
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    QTimer::singleShot(300, [&] {
        visibleAfterCancel = mainWindow->isVisible() && mainWindow->ActiveChild() != nullptr;
        answer(kIdNo);
        ::kill(::getpid(), SIGTERM);
    });

    const int result = RunEventLoop(windows, sigterm);
    const bool visibleAtEnd = mainWindow->isVisible();
    EXPECT_EQ(application.ExitInstance(result), 0);

    EXPECT_TRUE(visibleAfterCancel) << "Cancel keeps the program and the score";
    ASSERT_EQ(askedOn.size(), 2u);
    EXPECT_EQ(askedOn[0], qApp->thread());
    EXPECT_EQ(askedOn[1], qApp->thread());
    EXPECT_FALSE(visibleAtEnd);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Save changes to varnel1?"), std::string::npos);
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
