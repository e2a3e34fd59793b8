// The start-up picture window: its size and kind, and a key press or click that ends the wait at once.
#include "shell/startup/PictureWait.h"
#include "shell/ui/QtApplicationWindows.h"
#include "shell/ui/StartupPictureWindow.h"
#include "tests/shell/ui/BoxScript.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

namespace {

using namespace boxscript;
using std::chrono::milliseconds;

TEST(PictureWindowTest, IsAFramelessTopmostPictureOfItsOwnSize) {
    QtApplicationWindows windows;
    windows.ShowPicture();
    StartupPictureWindow* picture = windows.Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(windows.IsPictureShown());
    EXPECT_EQ(picture->size(), QSize(625, 410));
    EXPECT_TRUE(picture->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(picture->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    windows.ClosePicture();
    EXPECT_FALSE(windows.IsPictureShown());
}

TEST(PictureWindowTest, KeyPressOrClickEndsTheWaitAtOnce) {
    struct Case {
        const char* name;
        bool click;
    };
    for (const Case c : {Case{"key", false}, Case{"click", true}}) {
        SCOPED_TRACE(c.name);
        QtApplicationWindows windows;
        bool built = false;
        // A clock that never moves: only the user can end the wait.
        const MillisecondClock frozen = [] { return milliseconds(0); };
        QTimer::singleShot(50, [&windows, c] {
            ASSERT_NE(windows.Picture(), nullptr);
            if (c.click) {
                QTest::mouseClick(windows.Picture(), Qt::LeftButton);
            } else {
                QTest::keyClick(windows.Picture(), Qt::Key_Space);
            }
        });
        ShowPictureWhile(windows, frozen, [&] { built = true; });
        EXPECT_TRUE(built);
        EXPECT_FALSE(windows.IsPictureShown());
        EXPECT_EQ(windows.Picture(), nullptr);
    }
}

TEST(PictureWindowTest, ABoxThatOpensWhileThePictureWaitsIsNeverBehindIt) {
    QtApplicationWindows windows;
    bool pictureShownWithBox = true;
    int answer = 0;
    // A box due while the picture is up, as the score's first painting may make one.
    QTimer::singleShot(0, [&] {
        WhenBoxOpens([&](QMessageBox& box) {
            pictureShownWithBox = windows.IsPictureShown();
            ButtonFor(box, kIdOk)->click();
        });
        answer = windows.GetMessagePresenter()->Show("A message at start-up", kMbOk | kMbIconStop, 0);
    });
    milliseconds now{0};
    // The wait would end by itself after a few slices; a box ends it at once.
    const MillisecondClock clock = [&now] { return now += milliseconds(200); };
    ShowPictureWhile(windows, clock, [] {});
    EXPECT_EQ(answer, kIdOk);
    EXPECT_FALSE(pictureShownWithBox) << "the picture goes before the box shows";
    EXPECT_FALSE(windows.IsPictureShown());
}

TEST(PictureWindowTest, WaitKeepsTheEventLoopRunning) {
    QtApplicationWindows windows;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    milliseconds now{0};
    // Each look at the clock lets 200 ms pass, so the wait ends after a few slices.
    const MillisecondClock clock = [&now] { return now += milliseconds(200); };
    ShowPictureWhile(windows, clock, [] {});
    EXPECT_GT(ticks, 0) << "events are handled while the picture waits";
    EXPECT_FALSE(windows.IsPictureShown());
}

} // namespace
