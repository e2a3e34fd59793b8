// Tests of the on-screen piano window, driven by scripted clicks and keys into a fake main frame.
#include "exchange/ui/CPianoDockBar.h"
#include "exchange/ui/CPianoWnd.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

namespace {

/// Records what the piano asks of the main frame and answers notes with `answer`.
class FakeTarget : public PianoTarget {
public:
    // The call is noted down before it is answered, so `notes` also holds pitches the fake then
    // refuses. The tests rely on 0 meaning entered, -1 too low and 1 too high.
    int EnterMidiNote(int pitch, int modifier) override {
        notes.emplace_back(pitch, modifier);
        return answer;
    }
    void EnterRest(int modifier) override { rests.push_back(modifier); }
    void FlashText(const std::string& text) override { flashed.push_back(text); }
    // Keeps the key code and not the event, which belongs to the sender and is gone once the key
    // has been delivered.
    void ForwardKey(QKeyEvent* event) override { keys.push_back(event->key()); }

    int answer = 0;
    std::vector<std::pair<int, int>> notes;
    std::vector<int> rests;
    std::vector<std::string> flashed;
    std::vector<int> keys;
};

class PianoWindowTest : public ::testing::Test {
protected:
    // Shows the window at 1000 x 150, the size the pixel numbers below are worked out for: white
    // keys 38 wide, middle C at 500 - 4 x 38 = 348. No test clicks before the window is really on
    // screen.
    PianoWindowTest() : piano(target) {
        piano.resize(1000, 150);
        piano.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&piano));
    }
    /// The x of middle C's left edge: four white keys left of the centre.
    int MiddleC() const { return piano.width() / 2 - 4 * piano.Layout().whiteWidth; }

    // Declared before `piano`, which is built with a reference to it: members are built in this
    // order and destroyed in reverse, so the target outlives the window.
    FakeTarget target;
    CPianoWnd piano;
};

TEST(PianoPaneTest, StartsWith440By150AndCannotBeClosed) {
    FakeTarget target;
    CPianoWnd piano(target);
    EXPECT_EQ(piano.size(), QSize(440, 150));
    CPianoDockBar pane(target);
    EXPECT_EQ(pane.widget(), pane.Piano());
    // A QCloseEvent starts out accepted, so the check below passes only if the pane's window
    // ignores it.
    QCloseEvent close;
    QCoreApplication::sendEvent(pane.Piano(), &close);
    EXPECT_FALSE(close.isAccepted());
}

TEST_F(PianoWindowTest, ALeftClickEntersTheNoteWithTheZoneOfTheKey) {
    // On a white key, y from 124 on is zone -1, 103 to 123 is 0 and anything above is 1. At dx 30
    // the click lands on C sharp, which starts 23 pixels into C; its middle zone runs from 40 to
    // 60. dx -10 is the B before middle C.
    const struct {
        int dx;
        int y;
        int pitch;
        int modifier;
    } cases[] = {{5, 140, 60, -1}, {5, 110, 60, 0}, {5, 20, 60, 1}, {30, 50, 61, 0}, {-10, 140, 59, -1}};
    for (const auto& c : cases) {
        QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(MiddleC() + c.dx, c.y));
        ASSERT_FALSE(target.notes.empty());
        EXPECT_EQ(target.notes.back(), std::make_pair(c.pitch, c.modifier)) << c.dx << "," << c.y;
        EXPECT_EQ(CPianoWnd::LastHitPitch(), c.pitch);
    }
    EXPECT_TRUE(target.flashed.empty());
    EXPECT_TRUE(target.rests.empty());
}

TEST_F(PianoWindowTest, APressedKeyIsDrawnUntilTheButtonGoesUp) {
    const QPoint c(MiddleC() + 5, 140);
    QTest::mousePress(&piano, Qt::LeftButton, {}, c);
    EXPECT_EQ(piano.PressedPitch(), 60);
    const QRect key = piano.KeyUpdateRect(60);
    EXPECT_EQ(key, QRect(MiddleC(), 0, 38, 150));
    const QRect black = piano.KeyUpdateRect(61);
    EXPECT_EQ(black.width(), 36); // one and a half key widths, for its shadow
    const QImage pressed = piano.grab().toImage();
    QTest::mouseRelease(&piano, Qt::LeftButton, {}, c);
    EXPECT_EQ(piano.PressedPitch(), -1);
    const QImage released = piano.grab().toImage();
    // The pressed key looks different; the rest of the keyboard does not.
    EXPECT_NE(pressed.pixel(MiddleC() + 20, 60), released.pixel(MiddleC() + 20, 60));
    // Three white keys on is F, and y 140 lies below the black keys, which end at 90, so this
    // samples a plain white key.
    EXPECT_EQ(pressed.pixel(MiddleC() + 3 * 38 + 20, 140), released.pixel(MiddleC() + 3 * 38 + 20, 140));
}

TEST_F(PianoWindowTest, KeysOutOfRangeFlashAWarningAndAreNotPressed) {
    const struct {
        int answer;
        const char* text;
    } cases[] = {{-1, "too low"}, {1, "too high"}};
    for (const auto& c : cases) {
        target.answer = c.answer;
        QTest::mousePress(&piano, Qt::LeftButton, {}, QPoint(MiddleC() + 5, 140));
        ASSERT_FALSE(target.flashed.empty());
        EXPECT_EQ(target.flashed.back(), c.text);
        EXPECT_EQ(piano.PressedPitch(), -1);
        QTest::mouseRelease(&piano, Qt::LeftButton, {}, QPoint(MiddleC() + 5, 140));
    }
}

TEST_F(PianoWindowTest, ARightClickEntersARestWithoutPressingAKey) {
    QTest::mouseClick(&piano, Qt::RightButton, {}, QPoint(MiddleC() + 5, 20));
    QTest::mouseClick(&piano, Qt::RightButton, {}, QPoint(MiddleC() + 5, 140));
    // The height of the click alone decides the rest's modifier: y 20 gives 1 and y 140 gives -1.
    EXPECT_EQ(target.rests, (std::vector<int>{1, -1}));
    EXPECT_TRUE(target.notes.empty());
    EXPECT_EQ(piano.PressedPitch(), -1);
}

TEST_F(PianoWindowTest, PitchesAbove127AndPlacesOffTheKeysDoNothing) {
    // The whole keyboard does not fit: widen the window so that its last octave shows.
    piano.resize(3400, 150);
    QTest::qWait(10);
    // At width 3400 middle C lies at 1700 - 152 = 1548 and this octave runs from 2878 to 3144,
    // inside the window, so the clicks reach the widget. They hit A (129), G sharp (128) and B
    // (131). The last click, on G (127), shows that clicks there still arrive.
    const int top = MiddleC() + 5 * 266;
    QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(top + 5 * 38 + 5, 140));
    QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(top + 178 + 5, 20));
    QTest::mouseClick(&piano, Qt::RightButton, {}, QPoint(top + 6 * 38 + 5, 140));
    QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(MiddleC() - 5 * 266 - 10, 140));
    EXPECT_TRUE(target.notes.empty());
    EXPECT_TRUE(target.rests.empty());
    QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(top + 4 * 38 + 5, 140));
    EXPECT_EQ(target.notes, (std::vector<std::pair<int, int>>{{127, -1}}));
}

TEST_F(PianoWindowTest, TypedKeysGoToTheScoreView) {
    QTest::keyClick(&piano, Qt::Key_C);
    QTest::keyClick(&piano, Qt::Key_Return);
    EXPECT_EQ(target.keys, (std::vector<int>{Qt::Key_C, Qt::Key_Return}));
}

TEST_F(PianoWindowTest, MiddleCCarriesTheRedMarkerAndTheOctavePictureFollowsTheSize) {
    const QImage image = piano.grab().toImage();
    const int r = 38 / 6;
    // The marker's centre: key left + W / 2, key bottom - 2 r.
    const QColor centre = image.pixelColor(MiddleC() + 19, 149 - 2 * r);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    const QColor octaveAbove = image.pixelColor(MiddleC() + 266 + 19, 149 - 2 * r);
    EXPECT_GT(octaveAbove.red(), 200);
    EXPECT_GT(octaveAbove.green(), 120); // orange
    EXPECT_TRUE(piano.HasOctavePicture());
    piano.resize(800, 120);
    // The resize drops the picture and updates the layout at once; a new picture is made when the
    // widget is next painted, here by grab().
    EXPECT_FALSE(piano.HasOctavePicture());
    EXPECT_EQ(piano.Layout().whiteWidth, 30);
    piano.grab();
    EXPECT_TRUE(piano.HasOctavePicture());
}

} // namespace
