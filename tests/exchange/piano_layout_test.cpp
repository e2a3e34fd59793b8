// Tests of the on-screen piano's geometry: key sizes, rectangles and the hit test with its zones.
#include "exchange/piano/PianoLayout.h"
#include "model/values/Lengths.h"

#include <gtest/gtest.h>

namespace {

/// A piano 150 pixels high and 1000 wide: middle C starts at 500 - 4 x 38 = 348.
class PianoLayoutTest : public ::testing::Test {
protected:
    PianoLayoutTest() { layout.Update(0, 0, 1000, 150); }
    PianoLayout layout;
    static constexpr int kC = 348;
};

TEST_F(PianoLayoutTest, SizesOfA150PixelPiano) {
    EXPECT_EQ(layout.whiteWidth, 38);
    EXPECT_EQ(layout.octaveWidth, 266);
    EXPECT_EQ(layout.blackWidth, 24);
    EXPECT_EQ(layout.blackLength, 90);
    EXPECT_EQ(layout.blackBottom, 90);
    EXPECT_EQ(layout.blackOffsets, (std::array<int, 5>{23, 67, 134, 178, 222}));
    EXPECT_EQ(layout.origin, kC);
    EXPECT_EQ(layout.band, 20);
    EXPECT_EQ(layout.whiteFront, 27);
    EXPECT_EQ(layout.blackFront, 30);
}

TEST_F(PianoLayoutTest, KeysAndTheirZones) {
    const struct {
        int x;
        int y;
        int pitch;
        int modifier;
    } cases[] = {
        {kC + 5, 140, 60, -1}, {kC + 5, 124, 60, -1},       {kC + 5, 123, 60, 0},
        {kC + 5, 103, 60, 0},  {kC + 5, 102, 60, 1},        {kC + 5, 0, 60, 1},
        {kC + 30, 100, 60, 1}, // below the black key's end: the C under it
        {kC + 30, 89, 61, -1}, {kC + 30, 61, 61, -1},       {kC + 30, 60, 61, 0},
        {kC + 30, 40, 61, 0},  {kC + 30, 39, 61, 1},        {kC + 46, 30, 61, 1},
        {kC + 47, 30, 62, 1}, // C sharp ends before 23 + 24
        {kC + 134, 50, 66, 0}, {kC + 266 - 1, 140, 71, -1}, {kC + 266, 140, 72, -1},
        {kC - 1, 140, 59, -1}, {kC - 5 * 266, 140, 0, -1},  {kC + 5 * 266 + 4 * 38 + 1, 140, 127, -1},
    };
    for (const auto& c : cases) {
        const std::optional<PianoHit> hit = layout.HitTest(c.x, c.y);
        ASSERT_TRUE(hit.has_value()) << c.x << "," << c.y;
        EXPECT_EQ(hit->pitch, c.pitch) << c.x << "," << c.y;
        EXPECT_EQ(hit->modifier, c.modifier) << c.x << "," << c.y;
    }
}

TEST_F(PianoLayoutTest, NoKeyOutsideTheKeyboardAndAbove127) {
    const int top = kC + 5 * 266;
    // Left and right of the keyboard; in its last octave A (129), B (131), G sharp (128), A sharp (130).
    const int xs[] = {kC - 5 * 266 - 1, kC + 6 * 266, top + 5 * 38 + 1, top + 7 * 38 - 1};
    for (const int x : xs) {
        EXPECT_FALSE(layout.HitTest(x, 140).has_value()) << x;
    }
    EXPECT_FALSE(layout.HitTest(top + 178 + 1, 20).has_value());
    EXPECT_FALSE(layout.HitTest(top + 222 + 1, 20).has_value());
    EXPECT_TRUE(layout.HitTest(top + 4 * 38 + 1, 140).has_value()); // G: 127
}

TEST_F(PianoLayoutTest, KeyRectangles) {
    const PianoRect c = layout.KeyRect(60);
    EXPECT_EQ(c.x, kC);
    EXPECT_EQ(c.width, 38);
    EXPECT_EQ(c.height, 149);
    const PianoRect fSharp = layout.KeyRect(54); // octave -1
    EXPECT_EQ(fSharp.x, kC - 266 + 134);
    EXPECT_EQ(fSharp.width, 24);
    EXPECT_EQ(fSharp.height, 90);
    EXPECT_EQ(layout.KeyRect(0).x, kC - 5 * 266);
}

TEST_F(PianoLayoutTest, TheZonesOfAKeyHalveKeepOrDoubleTheValue) {
    const struct {
        int y;
        int length;
        int entered;
    } cases[] = {
        {140, 12, 6}, {110, 12, 12}, {20, 12, 24}, // a quarter: eighth, quarter, half
        {20, 48, 48},                              // a whole stays whole
        {20, 36, 72},                              // a dotted half becomes a dotted whole
        {140, 3, 3},  {140, 9, 9},                 // a sixteenth and an odd value are not halved
    };
    for (const auto& c : cases) {
        const std::optional<PianoHit> hit = layout.HitTest(kC + 5, c.y);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(ApplyLengthModifier(c.length, hit->modifier), c.entered) << c.y << " " << c.length;
    }
}

TEST_F(PianoLayoutTest, AHeightOfTenOrLessKeepsThePreviousLayout) {
    EXPECT_FALSE(layout.Update(0, 0, 500, 10));
    EXPECT_EQ(layout.whiteWidth, 38);
    EXPECT_EQ(layout.origin, kC);
    EXPECT_TRUE(layout.Update(0, 0, 500, 11));
    EXPECT_EQ(layout.whiteWidth, 3);
    PianoLayout fresh;
    EXPECT_FALSE(fresh.Update(0, 0, 500, 0));
    EXPECT_FALSE(fresh.HitTest(250, 5).has_value());
}

} // namespace
