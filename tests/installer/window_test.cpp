// The installer's window with scripted clicks: Start, the log and its copy, closing while a run goes
// on, the hand-back after a complete run, and the about box.
#include "installer/ui/InstallerWindow.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <thread>

namespace installertest {
namespace {

// Runs the event loop by hand, since no exec() runs here: each round handles pending events, tests
// the condition, then sleeps 10 ms. The default 30000 gives 3000 rounds; time spent in events or
// in the condition is not counted, so the real wait can be longer. Returns as soon as the
// condition holds, and false if it still fails at the end.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        QCoreApplication::processEvents();
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop ends on a sleep, so whatever arrived during it still gets one chance here.
    QCoreApplication::processEvents();
    return condition();
}

class WindowTest : public InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        fs::copy_file(VARNEL_DUMMY_CALLER, install_ / "varnel", fs::copy_options::overwrite_existing);
        WriteFile(update_ / "a.txt", "a");
    }
    // Call Describe() first: the dialog is prepared here from the description. The window is shown
    // because Qt reports a child widget as visible only when its parents are, and the Start button
    // checks rely on that.
    std::unique_ptr<vandre::InstallerWindow> Open(bool launched) {
        Start(launched, update_);
        EXPECT_EQ(installer_->PrepareMainDialog(boxes_), std::nullopt);
        auto window = std::make_unique<vandre::InstallerWindow>(*installer_, boxes_);
        window->show();
        return window;
    }
    // Waits for the installer and for the window: the copy button starts out disabled, so on a
    // window's first run its being enabled shows that the window has caught up with the end of the
    // run.
    bool RunEnded(const vandre::InstallerWindow& window) {
        return WaitUntil([&] { return !installer_->IsRunning() && window.CopyLogButton()->isEnabled(); });
    }
};

TEST_F(WindowTest, StandaloneRunsAgainOnlyAfterACompleteRun) {
    Describe("[Vandre]\nAppName=varnel\nFileNum=1\nFile01=*a.txt\n");
    RecordInstallation();
    auto window = Open(false);
    EXPECT_EQ(window->windowTitle(), "Online-Aktualisierung");
    EXPECT_TRUE(window->StartButton()->isVisible());
    EXPECT_EQ(window->InfoLine()->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_NE(window->InfoLine()->text().indexOf("dass varnel nicht geöffnet ist"), -1);
    EXPECT_FALSE(window->CopyLogButton()->isEnabled());
    EXPECT_EQ(window->LogList()->headerItem()->text(0), "Aktion");

    QTest::mouseClick(window->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(RunEnded(*window));
    // RunEnded() does not look at the Start button, so its return to enabled gets its own wait.
    EXPECT_TRUE(WaitUntil([&] { return window->StartButton()->isEnabled(); }));
    EXPECT_EQ(ReadFile(install_ / "a.txt"), "a");

    // The log list holds every line, each with the marker; the copy is the same lines in order.
    QTest::mouseClick(window->CopyLogButton(), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.toStdString(), installer_->LogBuffer());
    const QStringList lines = copied.split('\n');
    // Stops the test on a mismatch, because the loop would otherwise ask for items that do not
    // exist. Equal counts also mean the copy has no trailing line break, which split() would turn
    // into one more, empty line.
    ASSERT_EQ(lines.size(), window->LogList()->topLevelItemCount());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(window->LogList()->topLevelItem(i)->text(0), lines[i]);
        EXPECT_FALSE(window->LogList()->topLevelItem(i)->icon(0).isNull());
    }
    EXPECT_EQ(lines.front(), "Ermittle das Installations-Verzeichnis...");
    EXPECT_EQ(lines.back(), "Die Online-Aktualisierung wurde vollständig installiert.");

    // A failed run leaves Start disabled.
    Describe("[Vandre]\nAppName=varnel\nFileNum=1\nFile01=missing.txt\n");
    // The description was rewritten while the window stayed open, so this run has to pick up the
    // new one. missing.txt is not among the files SetUp puts into update_, hence the failure.
    QTest::mouseClick(window->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(RunEnded(*window));
    // One more round of events, so that a late re-enabling of Start would be caught by the next
    // check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->StartButton()->isEnabled());

    // Standalone, the close button just closes.
    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(fs::exists(install_ / "caller-started"));
}

TEST_F(WindowTest, LaunchedRefusesToCloseWhileRunningThenHandsBack) {
    Describe("[Vandre]\nFileNum=1\nFile01=*a.txt\n");
    auto window = Open(true);
    EXPECT_FALSE(window->StartButton()->isVisible());
    EXPECT_EQ(window->InfoLine()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(window->InfoLine()->height(), 22);
    EXPECT_EQ(window->InfoLine()->font().weight(), QFont::Thin);
    EXPECT_EQ(
        window->InfoLine()->text(),
        "Stellen Sie bitte sicher, dass varnel nicht geöffnet ist und schließen Sie es gegebenenfalls.");

    // The gate has to be closed before the run starts. The run then stands still at its first wait
    // on the clock, and both attempts to close are sure to meet a running installer.
    clock_.Gate(true);
    ASSERT_TRUE(installer_->StartRun());
    clock_.WaitForWaits(1);
    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    window->close(); // the title-bar close
    // One box for each refused attempt, the button's and the title bar's. The exact count also
    // rules out a box from opening the window.
    ASSERT_EQ(boxes_.shown.size(), 2u);
    for (const auto& [text, caption] : boxes_.shown) {
        EXPECT_EQ(text, "Die Online-Aktualisierung läuft und kann nicht beendet werden.");
        EXPECT_EQ(caption, "Online-Aktualisierung");
    }
    EXPECT_TRUE(window->isVisible());

    // Lets the held run go on; with the gate closed, RunEnded() would use up its whole timeout.
    clock_.Gate(false);
    ASSERT_TRUE(RunEnded(*window));
    EXPECT_FALSE(installer_->LastRunFailed());
    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The marker comes from a separately started program, so it may appear some time after the
    // window has closed.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(install_ / "caller-started"); }));
}

// A hand-back takes both a complete run and the close button. Each case withholds one of the two,
// so neither may start the caller.
TEST_F(WindowTest, NoHandBackAfterAFailedRunOrByTheTitleBar) {
    struct Case {
        const char* ini;
        bool useCloseButton;
    };
    const Case cases[] = {
        {"[Vandre]\nFileNum=1\nFile01=missing.txt\n", true}, // failed run, close button
        {"[Vandre]\nFileNum=1\nFile01=*a.txt\n", false},     // complete run, title bar
    };
    for (const Case& c : cases) {
        Describe(c.ini);
        auto window = Open(true);
        ASSERT_TRUE(installer_->StartRun());
        ASSERT_TRUE(RunEnded(*window));
        // Without its program the caller cannot be started: a hand-back would say so at once.
        fs::remove(install_ / "varnel");
        // Drops boxes from earlier steps, so that the check below sees just what closing brings
        // up.
        boxes_.shown.clear();
        if (c.useCloseButton) {
            QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
        } else {
            window->close();
        }
        EXPECT_FALSE(window->isVisible()) << c.ini;
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(boxes_.shown.empty()) << c.ini << ": " << boxes_.shown.front().first;
        EXPECT_FALSE(fs::exists(install_ / "caller-started")) << c.ini;
    }
}

TEST_F(WindowTest, AboutBoxShowsTheVersion) {
    Describe("[Vandre]\nAppName=varnel\n");
    auto window = Open(false);
    // A screen height of 800 gives the bold font 18 pixels, as checked below.
    vandre::AboutBox box(*installer_, vandre::MakeInstallerFonts(800), window.get());
    EXPECT_EQ(box.windowTitle(), "Über...");
    EXPECT_EQ(box.VersionLine()->text(), "Online-Aktualisierung - Version 2.1-09 ");
    EXPECT_EQ(box.VersionLine()->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(box.VersionLine()->font().weight(), QFont::Bold);
    EXPECT_EQ(box.VersionLine()->font().pixelSize(), 18);
}

// The sizes go up in steps: bold is 16 up to at least 768, 18 at 864 and 20 at 1080. The about box
// test gets 18 at 800, so the first step lies above 768 and no higher than 800. Light is 2 pixels
// smaller in each case.
TEST(InstallerFontsTest, HeightsFollowTheScreen) {
    struct Case {
        int screen;
        int bold;
        int light;
    };
    for (const Case& c : {Case{600, 16, 14}, Case{768, 16, 14}, Case{864, 18, 16}, Case{1080, 20, 18}}) {
        const vandre::InstallerFonts fonts = vandre::MakeInstallerFonts(c.screen);
        EXPECT_EQ(fonts.bold.pixelSize(), c.bold) << c.screen;
        EXPECT_EQ(fonts.light.pixelSize(), c.light) << c.screen;
    }
}

} // namespace
} // namespace installertest
