// The Qt message boxes (buttons, icon and default button by style, Escape, worker threads, F1) and the
// text clipboard.
#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"
#include "shell/ui/QtMessagePresenter.h"
#include "shell/ui/QtTextClipboard.h"
#include "tests/shell/ui/BoxScript.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace boxscript;

/// Records every help request.
struct HelpRecorder : HelpHandler {
    // Each request is kept as one pair in arrival order, so a test can check the number of calls
    // and match data with command.
    void WinHelp(std::uint32_t data, unsigned command) override { calls.emplace_back(data, command); }
    std::vector<std::pair<std::uint32_t, unsigned>> calls;
};

// Holds copies taken while the box is open, so the checks can run after Show has returned without
// touching the box.
struct Seen {
    std::set<int> answers; ///< the answers of the buttons shown
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int defaultAnswer = 0;
    QString title;
};

/// The answer of each button of the box, found through the test's own table.
Seen Inspect(QMessageBox& box) {
    Seen seen;
    // ButtonFor gives null for an answer the box does not offer, so the set ends up with the
    // buttons really shown. defaultAnswer stays 0 when none of them is the default button.
    for (int answer :
         {kIdOk, kIdCancel, kIdAbort, kIdRetry, kIdIgnore, kIdYes, kIdNo, kIdTryAgain, kIdContinue}) {
        if (QAbstractButton* button = ButtonFor(box, answer)) {
            seen.answers.insert(answer);
            if (button == box.defaultButton()) {
                seen.defaultAnswer = answer;
            }
        }
    }
    seen.icon = box.icon();
    seen.title = box.windowTitle();
    return seen;
}

// The rows combine three parts of the style. In 0x223 the 3 gives Yes, No and Cancel, 0x20 the
// question icon and 0x200 the third button as default, here Cancel. 0x306 asks for a fourth button
// where there are three, and the default falls back to the first, Cancel.
TEST(QtMessageBoxTest, StyleGivesButtonsIconAndDefault) {
    struct Case {
        unsigned style;
        std::set<int> answers;
        QMessageBox::Icon icon;
        int defaultAnswer;
        // Differs from the default in several rows, which shows that Show reports the button
        // clicked and not the default one.
        int pressed;
    };
    const Case cases[] = {
        {0x00, {kIdOk}, QMessageBox::NoIcon, kIdOk, kIdOk},
        {0x30, {kIdOk}, QMessageBox::Warning, kIdOk, kIdOk},
        {0x11, {kIdOk, kIdCancel}, QMessageBox::Critical, kIdOk, kIdCancel},
        {0x42, {kIdAbort, kIdRetry, kIdIgnore}, QMessageBox::Information, kIdAbort, kIdIgnore},
        {0x23, {kIdYes, kIdNo, kIdCancel}, QMessageBox::Question, kIdYes, kIdNo},
        {0x223, {kIdYes, kIdNo, kIdCancel}, QMessageBox::Question, kIdCancel, kIdCancel},
        {0x124, {kIdYes, kIdNo}, QMessageBox::Question, kIdNo, kIdYes},
        {0x15, {kIdRetry, kIdCancel}, QMessageBox::Critical, kIdRetry, kIdRetry},
        {0x206, {kIdCancel, kIdTryAgain, kIdContinue}, QMessageBox::NoIcon, kIdContinue, kIdTryAgain},
        {0x306, {kIdCancel, kIdTryAgain, kIdContinue}, QMessageBox::NoIcon, kIdCancel, kIdContinue},
    };
    QtMessagePresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Seen seen;
        // The script has to be armed before Show, because Show returns only once the box has been
        // answered.
        WhenBoxOpens([&](QMessageBox& box) {
            seen = Inspect(box);
            ButtonFor(box, c.pressed)->click();
        });
        EXPECT_EQ(presenter.Show("Text", c.style, 0), c.pressed);
        EXPECT_EQ(seen.answers, c.answers);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.defaultAnswer, c.defaultAnswer);
        EXPECT_EQ(seen.title, QStringLiteral("varnel"));
    }
}

TEST(QtMessageBoxTest, EscapeAnswersWithTheDecliningButton) {
    QtMessagePresenter presenter;
    // A message box without an escape button ignores the key and Show would go on waiting, so the
    // styles without Cancel need a declining button too. 0x104 repeats 0x04 with another default
    // button, which must not change what Escape means.
    for (unsigned style : {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x05u, 0x06u, 0x104u}) {
        SCOPED_TRACE(style);
        WhenBoxOpens([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(presenter.Show("Escape?", style, 0), DefaultMessageBoxAnswer(style));
    }
}

TEST(QtMessageBoxTest, TextLinesAreShownWithoutCarriageReturns) {
    QtMessagePresenter presenter;
    QString text;
    WhenBoxOpens([&](QMessageBox& box) {
        text = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    presenter.Show("Logging active:\r\n/home/user/varnel.log", 0, 0);
    EXPECT_EQ(text, QStringLiteral("Logging active:\n/home/user/varnel.log"));
}

TEST(QtMessageBoxTest, WorkerThreadIsAnsweredOnTheUserInterfaceThread) {
    CVarnelApp app;
    QtMessagePresenter presenter;
    app.SetMessagePresenter(&presenter);
    QThread* boxThread = nullptr;
    WhenBoxOpens([&](QMessageBox& box) {
        boxThread = QThread::currentThread();
        ButtonFor(box, kIdYes)->click();
    });
    // No button answers -1, so the value doubles as the sign that the worker is still waiting.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = ShowMessageBox("Continue training?", kMbYesNo | kMbIconQuestion, 0); });
    // The user-interface thread keeps its event loop running while the worker waits.
    QEventLoop loop;
    QTimer poll;
    // The worker only stores its answer. The timer looks at it on the user-interface thread, so
    // the loop is left from the thread that runs it.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (answer != -1) {
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
    // Joining before the loop has run would deadlock: the worker waits for a box that only this
    // thread can show.
    worker.join();
    EXPECT_EQ(answer, kIdYes);
    EXPECT_EQ(boxThread, qApp->thread());
    // The presenter was declared after the app and is destroyed before it, so the app must let go
    // of the pointer first.
    app.SetMessagePresenter(nullptr);
}

TEST(QtMessageBoxTest, F1OpensTheHelpOfTheBox) {
    HelpRecorder help;
    CVarnelApp app;
    QtMessagePresenter presenter;
    app.SetMessagePresenter(&presenter);
    app.SetHelpHandler(&help);
    WhenBoxOpens([](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_F1);
        box.button(QMessageBox::Ok)->click();
    });

    EXPECT_EQ(ShowMessageBox("Which cadence?", kMbIconInformation, 0x1234), kIdOk);

    ASSERT_EQ(help.calls.size(), 1u);
    // The help number arrives with 0x10000 added: 0x1234 becomes 0x11234.
    EXPECT_EQ(help.calls[0], std::make_pair(std::uint32_t{0x11234}, kHelpContext));
    app.SetHelpHandler(nullptr);
    app.SetMessagePresenter(nullptr);
}

TEST(QtMessageBoxTest, TheHelpButtonOpensTheHelpAndKeepsTheBox) {
    HelpRecorder help;
    CVarnelApp app;
    QtMessagePresenter presenter;
    app.SetMessagePresenter(&presenter);
    app.SetHelpHandler(&help);
    QString shown;
    // Starts at a value other than the expected one, so the check below proves that the format was
    // read from the box. With plain text the tags appear literally instead of making the word
    // bold.
    Qt::TextFormat format = Qt::AutoText;
    WhenBoxOpens([&](QMessageBox& box) {
        shown = box.text();
        format = box.textFormat();
        box.button(QMessageBox::Help)->click();
        // Armed only after Help has been clicked, this second script closes the box that is open
        // then. Show returning kIdOk proves that Help does not count as an answer.
        WhenBoxOpens([](QMessageBox& again) { again.button(QMessageBox::Ok)->click(); });
    });

    EXPECT_EQ(ShowMessageBox("Cadence <b>plagal</b>", kMbOk | kMbIconInformation | kMbHelp, 33236), kIdOk);

    EXPECT_EQ(shown, QStringLiteral("Cadence <b>plagal</b>"));
    EXPECT_EQ(format, Qt::PlainText);
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0], std::make_pair(std::uint32_t{0x10000 + 33236}, kHelpContext));
    app.SetHelpHandler(nullptr);
    app.SetMessagePresenter(nullptr);
}

TEST(QtClipboardTest, TextReachesTheSystemClipboardFromAnyThread) {
    CVarnelApp app;
    QtTextClipboard clipboard;
    app.SetTextClipboard(&clipboard);
    app.CopyTextToClipboard("T - S - D - T");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("T - S - D - T"));

    std::thread worker([&app] { app.CopyTextToClipboard("I - IV - V - I"); });
    worker.join();
    // The join above already shows that the worker does not wait for this thread. Running the
    // events here lets a copy queued by the worker reach the clipboard before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("I - IV - V - I"));
    app.SetTextClipboard(nullptr);
}

} // namespace
