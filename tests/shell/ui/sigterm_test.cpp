// SIGTERM in an interactive run: the main window's normal close on the user-interface thread, with its
// save question; Cancel keeps the program running, No ends it through the shutdown. A question open when
// it comes, at start-up or later, is answered Cancel first.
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

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>

namespace {

using namespace shelltest;
using namespace boxscript;

/// A question of the program that nobody answers: SIGTERM is sent when it shows. Should it still be
/// open some seconds later, the request was not acted on; it is then answered Yes, so the run ends.
struct UnansweredQuestion {
    static constexpr const char* kText = "Go on with this?";
    int answer = 0;
    bool openWhenSaveQuestionShowed = false;

    void AskWhen(std::function<bool()> ready) {
        WhenReady(*qApp, std::move(ready), [this] {
            WhenReady(
                *qApp, [] { return VisibleBoxWith(QString::fromLatin1(kText)) != nullptr; },
                [] {
                    ::kill(::getpid(), SIGTERM);
                    QTimer::singleShot(std::chrono::seconds(5), qApp, [] {
                        if (QMessageBox* box = VisibleBoxWith(QString::fromLatin1(kText))) {
                            ButtonFor(*box, kIdYes)->click();
                        }
                    });
                });
            answer = ShowMessageBox(kText, kMbYesNoCancel | kMbIconQuestion, 0);
        });
    }
    /// Answers the save question No, noting whether the question above was still open.
    void AnswerSaveQuestionNo() {
        WhenReady(
            *qApp, [] { return VisibleBoxWith(QStringLiteral("Save changes")) != nullptr; },
            [this] {
                openWhenSaveQuestionShowed = VisibleBoxWith(QString::fromLatin1(kText)) != nullptr;
                ButtonFor(*VisibleBoxWith(QStringLiteral("Save changes")), kIdNo)->click();
            });
    }
};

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

TEST_F(SigtermTest, AQuestionOpenAtStartUpIsAnsweredCancelAndTheProgramEnds) {
    ShipCadencesAndCatalogue();
    SigtermNotifier sigterm;
    ASSERT_TRUE(sigterm.IsInstalled());
    QtApplicationWindows windows;
    windows.SetLinksDialog([](bool, bool) { return LinksAnswer{}; });
    StartupOptions options = Options();
    // The picture waits some slices, long enough for the question to come while it is up.
    options.clock = [this] { return now_ += std::chrono::milliseconds(50); };
    VarnelApplication application(Modes(false), windows, options);
    AnswerNextBox(kIdYes); // the log's "Continue Logging?"
    UnansweredQuestion question;
    question.AskWhen([&windows] { return windows.IsPictureShown(); });
    ASSERT_TRUE(application.InitInstance());
    EXPECT_EQ(question.answer, kIdCancel) << "the question is answered as Cancel at once";

    const int result = RunEventLoop(windows, sigterm);
    EXPECT_FALSE(windows.MainWindow()->isVisible());
    EXPECT_EQ(application.ExitInstance(result), 0);
    EXPECT_TRUE(LogHas("Application ended"));
}

TEST_F(SigtermTest, AQuestionOpenWhileRunningIsAnsweredCancelBeforeTheSaveQuestion) {
    ShipCadencesAndCatalogue();
    SigtermNotifier sigterm;
    QtApplicationWindows windows;
    windows.SetLinksDialog([](bool, bool) { return LinksAnswer{}; });
    VarnelApplication application(Modes(false), windows, FastOptions());
    AnswerNextBox(kIdYes);
    ASSERT_TRUE(application.InitInstance());
    MainFrameWindow* mainWindow = windows.MainWindow();
    ASSERT_NE(mainWindow->ActiveChild(), nullptr);
    mainWindow->ActiveChild()->GetDocument().SetModifiedFlag(true);

    UnansweredQuestion question;
    question.AskWhen([] { return true; });
    question.AnswerSaveQuestionNo();
    const int result = RunEventLoop(windows, sigterm);
    EXPECT_EQ(question.answer, kIdCancel);
    EXPECT_FALSE(question.openWhenSaveQuestionShowed) << "the open question is answered first";
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(application.ExitInstance(result), 0);
    const std::string log = ReadLog();
    EXPECT_LT(log.find("| BoxRes: 2\r\n"), log.find("Save changes to varnel1?"));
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
