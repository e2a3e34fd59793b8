// The pieces the layout pass draws and measures with: the recording canvas's lines, the generated
// width table, and a symbol's render items on the canvas.
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "model/drawing/TextMetricsTable.h"
#include "tests/support/GermanNumbers.h"
#include "tests/view/LayoutFixture.h"
#include "view/layout/DrawContext.h"
#include "view/layout/FunktionDrawing.h"
#include "view/layout/TableTextMeasurer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The expected text fixes the format of a recording: a word for the call, then its values, with
// one newline per call. Other layout tests search recordings for such lines, so a change of format
// reaches them too.
TEST(RecordingCanvasTest, WritesOneStableLinePerCall) {
    RecordingCanvas canvas;
    canvas.BeginSystem(3);
    // Three number edges: 2.006 rounds to 2.01, -0.001 must come out as 0.00 without a minus sign,
    // and 1e9 is written in full, not with an exponent.
    canvas.DrawLine({1.0, 2.006}, {-0.001, 1e9}, {0x80FF0000u, 3.0});
    // 0.125 is exact in binary and so a true tie: the expected 0.13 rounds away from zero, where
    // rounding to even would give 0.12.
    canvas.FillRect({0.125, -4.0, 13.0, 7.0}, 0x28000080u);
    canvas.DrawRect({71.0, 287.0, 13.0, 7.0}, {0xFF00C080u, 1.0});
    canvas.FillCircle({10.0, 20.0}, 3.0, 0xFF000000u);
    canvas.DrawGlyph(MusicFontId::kSmall, 83, {78.3, 263.0}, 0xFF000000u);
    canvas.DrawGlyph(MusicFontId::kLarge, 227, {1.0, 2.0}, 0xFF123456u);
    // Quotes and backslashes are escaped in the record, which keeps the end of the text
    // unambiguous; the two UTF-8 bytes of the last letter pass unchanged.
    canvas.DrawText(TextFontId::kMain, "say \"C\\D\" \xC3\xBC", {59.5, 281.0}, TextAlign::kRight,
                    0xFF000000u);
    canvas.DrawText(TextFontId::kVolta, "1", {0.0, 0.0}, TextAlign::kLeft, 0xFF000000u);
    canvas.DrawImage(CanvasImage::kBrace, {16.0, 110.0, 8.0, 134.0}, {0.0, 0.0, 15.0, 273.0});
    canvas.TileBackground({-100, 0, 800, 600});
    canvas.Save();
    canvas.Restore();
    EXPECT_EQ(canvas.Text(), "system 3\n"
                             "line 1.00 2.01 0.00 1000000000.00 3.00 #80FF0000\n"
                             "fill 0.13 -4.00 13.00 7.00 #28000080\n"
                             "rect 71.00 287.00 13.00 7.00 1.00 #FF00C080\n"
                             "circle 10.00 20.00 3.00 #FF000000\n"
                             "glyph small 83 78.30 263.00 #FF000000\n"
                             "glyph large 227 1.00 2.00 #FF123456\n"
                             "text right main 59.50 281.00 #FF000000 \"say \\\"C\\\\D\\\" \xC3\xBC\"\n"
                             "text left volta 0.00 0.00 #FF000000 \"1\"\n"
                             "image brace 16.00 110.00 8.00 134.00 from 0.00 0.00 15.00 273.00\n"
                             "tile -100 0 800 600\n"
                             "save\n"
                             "restore\n");
}

TEST(RecordingCanvasTest, NumbersIgnoreTheLocale) {
    RecordingCanvas canvas;
    {
        const testsupport::GermanNumbers german;
        // Without a German locale the check below would pass without proving anything, so its
        // absence fails the test.
        ASSERT_TRUE(german.Active()) << testsupport::kMissingGermanLocale;
        // Drawn inside the block, while the decimal sign is a comma; a number formatted through
        // the locale would read 1,50.
        canvas.FillCircle({1.5, 2.25}, 3.0, 0xFF000000u);
    }
    EXPECT_EQ(canvas.Text(), "circle 1.50 2.25 3.00 #FF000000\n");
}

struct WidthCase {
    const char* text;
    int size;
    double expected;
};

TEST(TableTextMeasurerTest, SumsAdvancesAtTheCellHeight) {
    // Liberation Sans Bold: "C" 1479, "7" 1139, "#" 1139 units; the cell is 1854 + 434 = 2288 units.
    const double cell = textmetrics::kSansBoldCell.CellUnits();
    const WidthCase cases[] = {
        {"", 20, 0.0},
        {"C", 20, 1479 * 20 / cell},
        {"C", 14, 1479 * 14 / cell},
        {"C7", 20, (1479 + 1139) * 20 / cell},
        {"#", 14, 1139 * 14 / cell},
        {"\xE2\x99\xAD", 20, 10.0},            // a flat sign the font does not map: half the size
        {"C\xFF", 14, 1479 * 14 / cell + 7.0}, // a byte that is no UTF-8: half the size
        {"\xC3\xBC", 20, 1251 * 20 / cell},    // u with diaeresis, mapped
    };
    const TableTextMeasurer measurer;
    for (const WidthCase& c : cases) {
        TextFont font;
        font.size = c.size;
        // The face name must not matter: the same table serves whatever face is asked for.
        font.face = "any face";
        EXPECT_NEAR(measurer.MeasureWidth(font, c.text), c.expected, 1e-9) << c.text << " at " << c.size;
    }
}

TEST(TableTextMeasurerTest, TheTableIsSortedAndCoversPrintableAscii) {
    // Space to tilde are 95 characters; the table must hold more than these, as the mapped u with
    // diaeresis above needs an entry too.
    ASSERT_GT(textmetrics::kSansBoldAdvanceCount, 95u);
    // The comparison is strict, so a code point listed twice fails as well as one out of order.
    for (std::size_t k = 1; k < textmetrics::kSansBoldAdvanceCount; ++k) {
        ASSERT_LT(textmetrics::kSansBoldAdvances[k - 1].codePoint,
                  textmetrics::kSansBoldAdvances[k].codePoint);
    }
    const TableTextMeasurer measurer;
    TextFont font;
    for (char c = ' '; c <= '~'; ++c) {
        const double width = measurer.MeasureWidth(font, std::string(1, c));
        EXPECT_GT(width, 3.0) << c;
        EXPECT_LT(width, 20.0) << c;
    }
}

/// Render items drawn through a context whose system is drawn.
class FunktionDrawingTest : public LayoutTest {
protected:
    std::string Draw(const CFunktionRenderObjects& objects, bool drawSystem) {
        RecordingCanvas canvas;
        const LayoutSettings settings;
        const TableTextMeasurer measurer;
        DrawContext ctx(*doc, canvas, settings, measurer, nullptr);
        ctx.drawSystem = drawSystem;
        // The origin is (100, 200) and the colour a green that no item sets itself, so the output
        // shows which items take the caller's colour.
        DrawFunktionRenderObjects(objects, ctx, 100, 200, 0xFF008000u);
        return canvas.Text();
    }
};

TEST_F(FunktionDrawingTest, ItemsTakeTheirFontRiseAndThinPen) {
    CFunktionRenderObjects objects;
    // Texts and signs are shifted from the origin by their own offset and a correction: x is 100 +
    // 3 - 1.7 = 101.30, y is 200 + 0 - 14.5 = 185.50. At size 14 the rise is 9: 200 + 13 - 9 =
    // 204.
    objects.AddText("T", 20, 3, 0);
    objects.AddText("3", 14, 5, 13);
    // The music sign rises by 26: 200 - 7 - 26 = 167. Its glyph number 83 is the character code of
    // "S".
    objects.AddFontText(FunktionRenderItem::kMusicFont, "S", 40, 11, -7);
    // Lines get no correction, only the origin: (-1, -13) becomes (99, 187). They are drawn in
    // black with a pen of 1, not in the caller's colour.
    objects.AddLine(-1, -13, 13, 1);
    objects.AddText("big", 16, 0, 0);                                    // no font of this size
    objects.AddFontText(FunktionRenderItem::kMusicFont, "Q", 20, 0, 0);  // the music font is 40 only
    objects.AddFontText(FunktionRenderItem::kMusicFont, "SS", 40, 0, 0); // one sign per item
    objects.AddText("", 14, 20, -5);                                     // an empty suffix
    // Eight items went in and four lines come out: the last four are skipped without disturbing
    // the others.
    EXPECT_EQ(Draw(objects, true), "text left main 101.30 185.50 #FF008000 \"T\"\n"
                                   "text left small 103.30 204.00 #FF008000 \"3\"\n"
                                   "glyph small 83 109.30 167.00 #FF008000\n"
                                   "line 99.00 187.00 113.00 201.00 1.00 #FF000000\n");
    EXPECT_EQ(Draw(objects, false), "") << "nothing for a system that is not drawn";
}

} // namespace
