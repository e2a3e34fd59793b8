// The layout pass's canvas on Qt: the same records as the other canvases, text widths that match the
// pass's table, and texts, marks and bands where their points say.
#include "model/ui/QtCanvas.h"
#include "tests/view/LayoutFixture.h"
#include "view/layout/NullCanvas.h"
#include "view/layout/TableTextMeasurer.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

namespace {

using QtCanvasTest = LayoutTest;

/// Every record the pass writes, as text.
std::string AllRecords(const CVarnelDoc& doc) {
    // One line per note, bar line and symbol lets two passes be compared as single strings, and a
    // failure shows which record moved.
    std::string text;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            int line = 0;
            int x = 0;
            doc.GetNoteLayout(v, i, line, x);
            text += "note " + std::to_string(v) + " " + std::to_string(line) + " " + std::to_string(x) + "\n";
        }
    }
    for (int b = 0; b < doc.GetTaktstrichCount(); ++b) {
        int line = 0;
        int x = 0;
        doc.GetTaktstrichLayout(b, line, x);
        text += "bar " + std::to_string(line) + " " + std::to_string(x) + "\n";
    }
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        int line = 0;
        int x = 0;
        int row = 0;
        doc.GetFunktionLayout(n, line, x, row);
        text += "symbol " + std::to_string(line) + " " + std::to_string(x) + " " + std::to_string(row) + "\n";
    }
    // The modification count is part of the text, so a drawing pass that marked the document as
    // changed would fail the comparison.
    text += "maxline " + std::to_string(doc.GetMaxLine()) + " modcount " + std::to_string(doc.GetModCount()) +
            " page " + std::to_string(doc.GetPageWidth()) + " " + std::to_string(doc.GetPageHeight()) + "\n";
    return text;
}

QImage WhitePage(int width = 1100, int height = 700) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be filled before anything is painted or
    // read.
    image.fill(Qt::white);
    return image;
}

/// The document coordinate of a pixel's left or top edge: the canvas puts pixel centres at whole units.
double EdgeOf(int pixel) {
    // Pixel 36 covers 35.5 to 36.5. The right or bottom edge of a pixel is therefore the EdgeOf of
    // the next one, which is why callers add 1 there.
    return pixel - 0.5;
}

/// The bounding box of every pixel that is not white.
QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                // Uniting with a null rectangle gives the other one, so the first inked pixel
                // starts the box; a blank image returns a null box. Faint antialiased pixels count
                // as ink too.
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST_F(QtCanvasTest, EveryCanvasGivesTheSameRecords) {
    doc->SetFunktionDisplayMode(CVarnelDoc::kJazz);
    AddNotes(0, 40, kQuarter);
    AddNotes(3, 20, kHalf);
    AddBarLines(kWhole, 10 * kWhole);
    const char* suffixes[] = {"maj7", "7", "m7b5", "sus4", "", "7#11", "dim", "m"};
    for (int n = 0; n < 30; ++n) {
        // The different remainders mix suffixes, additions and key changes, so neighbouring
        // symbols differ in width: "m7b5" at n = 2 and an empty suffix at n = 4, for example.
        // Positions that depend on measured text would then drift apart if two canvases measured
        // differently.
        doc->SetFunktionJazz(n, n < 20 ? Tonart(0, false) : Tonart(2, false), n % 7 + 1, n % 3 - 1,
                             suffixes[n % 8], n % 5 == 0 ? "b9" : "", n % 4 == 0 ? (n + 2) % 7 + 1 : 0, 0);
    }

    LayoutScore(*doc);
    // The layout without any canvas is the reference for both drawing passes below.
    const std::string windowless = AllRecords(*doc);

    Record(WholeScoreOnScreen());
    EXPECT_EQ(AllRecords(*doc), windowless) << "recording canvas";
    // Equal records alone would also come from a pass that drew no names, so the recording is
    // searched for one.
    EXPECT_NE(recording.find("maj7"), std::string::npos) << "the chord names were drawn";

    QImage image = WhitePage(8 * 529, 4 * 630);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        DrawScore(*doc, canvas, WholeScoreOnScreen(), nullptr);
    }
    EXPECT_EQ(AllRecords(*doc), windowless) << "Qt canvas";
    EXPECT_GT(doc->GetModCount(), 0);
}

TEST_F(QtCanvasTest, TheTableMeasuresChordNamesAsTheCanvasDrawsThem) {
    QImage image = WhitePage(10, 10);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    // QFontInfo tells which font was really found. Without Liberation Sans Qt substitutes another,
    // and the widths below would differ for a reason that has nothing to do with the table.
    EXPECT_EQ(QFontInfo(canvas.Font(TextFontId::kMain)).family(), QString("Liberation Sans"));
    EXPECT_TRUE(QFontInfo(canvas.Font(TextFontId::kMain)).bold());

    const TableTextMeasurer table;
    struct Case {
        TextFontId font;
        int size;
        const char* text;
    };
    const Case cases[] = {
        {TextFontId::kMain, 20, "C"},     {TextFontId::kMain, 20, "F#"},
        {TextFontId::kMain, 20, "Bb"},    {TextFontId::kMain, 20, "/G#"},
        {TextFontId::kMain, 20, "Ebm7"},  {TextFontId::kSmall, 14, "maj7"},
        {TextFontId::kSmall, 14, "m7b5"}, {TextFontId::kSmall, 14, "7#11"},
        {TextFontId::kSmall, 14, "sus4"}, {TextFontId::kSmall, 14, "dim"},
        {TextFontId::kMain, 20, "Dp"},    {TextFontId::kMain, 20, "      C:"},
    };
    for (const Case& c : cases) {
        TextFont font;
        // The table goes by the size and the canvas by the font id, so the two must belong
        // together in each case: 20 with kMain, 14 with kSmall.
        font.size = c.size;
        const double measured = table.MeasureWidth(font, c.text);
        // The font's own advance is multiplied by the canvas's scale for that font to get document
        // units. The metrics are taken for the image, so that its resolution applies.
        const double drawn =
            QFontMetricsF(canvas.Font(c.font), &image).horizontalAdvance(QString::fromUtf8(c.text)) *
            canvas.Scale(c.font);
        EXPECT_NEAR(measured, drawn, 0.5) << c.text << " at " << c.size;
    }
}

TEST_F(QtCanvasTest, TextsHangFromTheTopOfTheirCell) {
    // "H" has about the same bearing, 1.3, on both sides, so the expected edges mirror each other
    // around the point: 101.3 for left alignment and 98.7 for right.
    for (const TextAlign align : {TextAlign::kLeft, TextAlign::kRight}) {
        QImage image = WhitePage(200, 100);
        {
            QPainter painter(&image);
            QtCanvas canvas(painter);
            canvas.DrawText(TextFontId::kMain, "H", {100.0, 20.0}, align, 0xFF000000u);
        }
        // The painter's block has ended by now, so painting is finished before the pixels are
        // read.
        const QRect ink = InkBox(image);
        // The baseline lies the cell's ascent (20 × 1854 / 2288 = 16.2) below the point; "H" stands
        // on it and is about 12.8 high (cap height 1409 units of the 17.9-unit em).
        EXPECT_NEAR(EdgeOf(ink.bottom() + 1), 36.2, 1.0);
        EXPECT_NEAR(EdgeOf(ink.top()), 36.2 - 12.3, 1.5);
        if (align == TextAlign::kLeft) {
            EXPECT_NEAR(EdgeOf(ink.left()), 101.3, 1.0) << "the left bearing after the point";
        } else {
            EXPECT_NEAR(EdgeOf(ink.right() + 1), 98.7, 1.0) << "the right bearing before the point";
        }
    }
}

TEST_F(QtCanvasTest, MarksAndBandsLandOnTheirPixels) {
    AddNotes(0, 10, kQuarter);
    LayoutSettings settings = MarkedOnScreen(16, 0, 150, 0, 250);
    QImage image = WhitePage(600, 400);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        DrawScore(*doc, canvas, settings, nullptr);
    }
    // The first empty mark: a 13 × 7 box at (77, 287) in a one-unit pen.
    EXPECT_LT(qGray(image.pixel(83, 287)), 160) << "top edge";
    EXPECT_LT(qGray(image.pixel(77, 290)), 160) << "left edge";
    EXPECT_EQ(image.pixel(83, 290), qRgb(255, 255, 255)) << "inside";
    // The band over the symbol row: navy at alpha 40 over white.
    const QColor band = QColor::fromRgb(image.pixel(200, 300));
    // Navy is (0, 0, 128), so red falls by 40 to 215 and blue by 127 × 40 / 255, about 19, to 236.
    // The tolerance of 2 covers rounding in the blend.
    EXPECT_NEAR(band.red(), 255 - 255 * 40 / 255, 2);
    EXPECT_NEAR(band.blue(), 255 - (255 - 128) * 40 / 255, 2);
    EXPECT_EQ(image.pixel(260, 300), qRgb(255, 255, 255)) << "the band ends at the marking's end";
}

} // namespace
