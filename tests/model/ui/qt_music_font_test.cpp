// The music font on the Qt canvas: the table's signs in the shipped font, a font that cannot be used,
// and pixel probes of notes, key signature, beams, brace and background drawn by the pass at zoom 100.
#include "model/ui/MusicFont.h"
#include "model/ui/MusicGlyphTable.h"
#include "model/ui/PageBackground.h"
#include "model/ui/QtCanvas.h"
#include "tests/view/LayoutFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// The pass at zoom 100 on a white image, one pixel per document unit.
class MusicFontTest : public LayoutTest {
protected:
    void Note(int v, int line, int length) { AddNote(v, 0, line, length); }

    QImage Draw(const LayoutSettings& settings, int width = 529, int height = 630) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        result = DrawScore(*doc, canvas, settings, nullptr);
        return image;
    }
    QImage DrawOnScreen() { return Draw(WholeScoreOnScreen()); }

    LayoutResult result;
};

/// How dark a pixel is: 0 white, 255 black.
int Ink(const QImage& image, int x, int y) {
    return 255 - qGray(image.pixel(x, y));
}

/// The ink of `image` that `without` does not have, in a window: its weighted centre in document units
/// (the canvas puts pixel centres at whole units).
QPointF InkCentre(const QImage& image, const QImage& without, const QRect& window) {
    double sum = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            const double ink = std::max(0, Ink(image, x, y) - Ink(without, x, y));
            sum += ink;
            sx += ink * x;
            sy += ink * y;
        }
    }
    return sum > 0.0 ? QPointF(sx / sum, sy / sum) : QPointF(-1000.0, -1000.0);
}

TEST(MusicFontFileTest, TheShippedFontHoldsEverySignOfTheTable) {
    const MusicFont& font = ShippedMusicFont();
    ASSERT_TRUE(font.IsLoaded()) << "the music font is missing: run tools/install-deps";
    EXPECT_DOUBLE_EQ(font.UnitsPerEm(), 1000.0);
    int previous = -1;
    for (const MusicGlyph& glyph : MusicGlyphTable()) {
        EXPECT_GT(glyph.code, previous) << "sorted by code";
        previous = glyph.code;
        EXPECT_EQ(FindMusicGlyph(glyph.code), &glyph);
        const QPainterPath* outline = font.Outline(glyph.codePoint);
        ASSERT_NE(outline, nullptr) << glyph.name;
        EXPECT_FALSE(outline->isEmpty()) << glyph.name;
        EXPECT_GE(glyph.codePoint, 0xE000u) << glyph.name << ": a SMuFL code point";
    }
    EXPECT_EQ(MusicGlyphTable().size(), 40u)
        << "every sign the pass and the MIDI track preview draw, no more";
    for (const int code : {0, int{'B'}, int{'Z'}, 170, 228, 250, -1}) {
        EXPECT_EQ(FindMusicGlyph(code), nullptr) << code;
    }
    EXPECT_NE(font.Outline(kBraceCodePoint), nullptr);
}

TEST_F(MusicFontTest, AFontThatCannotBeUsedDrawsNoSignAndIsReported) {
    const std::filesystem::path damaged = root_ / "damaged.otf";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "OTTO" << std::string(4000, '\x5A');
    }
    // A real font without the music signs (a text font) cannot be used either.
    const QString text = QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    for (const QString& path : {QString::fromStdString((root_ / "missing.otf").string()),
                                QString::fromStdString(damaged.string()), text}) {
        const MusicFont font(path);
        EXPECT_FALSE(font.IsLoaded()) << path.toStdString();
        Note(0, 14, kQuarter);
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter, font);
        EXPECT_FALSE(canvas.HasMusicFont());
        canvas.DrawGlyph(MusicFontId::kLarge, 162, {50.0, 50.0}, 0xFF000000u);
        canvas.DrawImage(CanvasImage::kBrace, {10.0, 10.0, 8.0, 134.0}, {0.0, 0.0, 15.0, 273.0});
        painter.end();
        bool white = true;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                white = white && image.pixel(x, y) == qRgb(255, 255, 255);
            }
        }
        EXPECT_TRUE(white) << path.toStdString();
        ResetLayoutMessagesForTest();
        QImage page(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter pagePainter(&page);
        QtCanvas pageCanvas(pagePainter, font);
        EXPECT_TRUE(DrawScore(*doc, pageCanvas, WholeScoreOnScreen(), nullptr).musicFontMessageDue);
    }
}

TEST_F(MusicFontTest, AWholeNoteIsCentredOnItsPlace) {
    const QImage empty = DrawOnScreen();
    // Soprano whole note in the second space from the top (line 15: y 119), note x 79.
    Note(0, 15, kWhole);
    const QImage image = DrawOnScreen();
    const QPointF centre = InkCentre(image, empty, QRect(66, 105, 30, 30));
    EXPECT_NEAR(centre.x(), 79 + 4.5, 1.0);
    EXPECT_NEAR(centre.y(), 119, 1.0);
}

TEST_F(MusicFontTest, AQuarterHeadSpansFromOneToEightAfterItsX) {
    // Line 13 (y 125), a space: no staff line crosses the head.
    const QImage empty = DrawOnScreen();
    Note(0, 13, kQuarter);
    const QImage image = DrawOnScreen();
    // Over the rows y - 2 to y + 2 the head's ink reaches from x + 1 to x + 8 (the oval is tilted,
    // so each row alone is shorter), and no row has ink outside that span.
    int left = 1000;
    int right = -1;
    for (int y = 125 - 2; y <= 125 + 2; ++y) {
        for (int x = 66; x < 101; ++x) {
            if (Ink(image, x, y) - Ink(empty, x, y) > 127) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_NEAR(left, 79 + 1, 1);
    EXPECT_NEAR(right, 79 + 8, 1);
}

TEST_F(MusicFontTest, AKeySignatureSharpIsCentredOnItsLine) {
    doc->SetTimeSignature(0, 4);
    const QImage empty = DrawOnScreen();
    doc->ChangeKey(Tonart(1, false), 0);
    const QImage image = DrawOnScreen();
    // F sharp on the treble staff's top line (y 110) at x 52, and on the bass staff's fourth line (226).
    const QPointF treble = InkCentre(image, empty, QRect(50, 95, 16, 30));
    EXPECT_NEAR(treble.y(), 110.0, 1.0);
    const QPointF bass = InkCentre(image, empty, QRect(50, 211, 16, 30));
    EXPECT_NEAR(bass.y(), 226.0, 1.0);
}

TEST_F(MusicFontTest, AFlatBeamAndItsStems) {
    // Two eighths on line 13 (y 125) at x 79 and 104: beam 23 above (y 102, 2 wide), stems at x + 8.
    Note(0, 13, kEighth);
    Note(0, 13, kEighth);
    doc->SetBeam(0, 0, true);
    QImage image = DrawOnScreen();
    for (int x = 89; x <= 110; ++x) {
        EXPECT_GT(Ink(image, x, 101) + Ink(image, x, 102), 300) << "beam at x " << x;
        EXPECT_LT(Ink(image, x, 99), 60) << "nothing above the beam at x " << x;
        EXPECT_LT(Ink(image, x, 105), 60) << "nothing under the beam at x " << x;
    }
    for (const int stem : {87, 112}) {
        for (int y = 104; y <= 118; ++y) {
            EXPECT_GT(Ink(image, stem, y) + Ink(image, stem - 1, y), 200) << "stem " << stem << " at y " << y;
        }
    }
    // The same group in red.
    doc->SetNoteColour(0, 0, 0xFF0000);
    doc->SetNoteColour(0, 1, 0xFF0000);
    image = DrawOnScreen();
    const QColor beam = image.pixelColor(96, 102);
    EXPECT_GT(beam.red(), 200);
    EXPECT_LT(beam.green(), 80);
    EXPECT_LT(beam.blue(), 80);
}

TEST_F(MusicFontTest, NothingIsDrawnForASystemOutsideTheVisiblePages) {
    // 12 pages: the window shows page 1, so pages 1 and 2 are drawn (the visible page and its
    // neighbour), page 5 is not.
    AddNotes(0, 24 * 15, kQuarter);
    LayoutSettings settings;
    settings.hasWindow = true;
    settings.visibleWidth = 529;
    settings.visibleHeight = 630;
    const QImage image = Draw(settings, 8 * 529, 630);
    const auto inkIn = [&](int page) {
        long ink = 0;
        for (int y = 0; y < 630; ++y) {
            for (int x = page * 529; x < (page + 1) * 529; ++x) {
                ink += Ink(image, x, y);
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(0), 0);
    EXPECT_GT(inkIn(1), 0);
    EXPECT_EQ(inkIn(4), 0);
    EXPECT_EQ(NoteAt(0, 24 * 15 - 1).first, 23) << "laid out all the same";
}

TEST_F(MusicFontTest, TheBraceFillsItsRectangle) {
    const QImage image = DrawOnScreen();
    // The brace into (16, 110) 8 wide and 134 high: ink at both ends and the middle, none outside.
    int top = 1000;
    int bottom = -1;
    for (int y = 100; y < 260; ++y) {
        for (int x = 10; x < 25; ++x) {
            if (Ink(image, x, y) > 127) {
                EXPECT_GE(x, 15) << y;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_NEAR(top, 110, 1);
    EXPECT_NEAR(bottom, 243, 1);
}

TEST_F(MusicFontTest, TheBackgroundTilesFromTheScrollPositionRoundedDown) {
    const QImage tile = PageBackgroundTile();
    ASSERT_EQ(tile.size(), QSize(100, 100));
    EXPECT_EQ(PageBackgroundTile(), tile) << "the same tile on every call";
    // A view scrolled to (150, 250) device pixels shows the device area from there on.
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(-150, -250);
        painter.scale(2.0, 2.0); // zoom 200: the tile stays in device pixels
        QtCanvas canvas(painter);
        canvas.TileBackground({150, 250, 300, 200});
    }
    for (const QPoint p : {QPoint(0, 0), QPoint(49, 49), QPoint(50, 50), QPoint(299, 199), QPoint(123, 77)}) {
        EXPECT_EQ(image.pixel(p), tile.pixel((p.x() + 150) % 100, (p.y() + 250) % 100))
            << p.x() << "," << p.y();
    }
}

TEST_F(MusicFontTest, TextWithABadByteIsStillDrawn) {
    doc->SetScoreTitle("Chor\xFF");
    const QImage image = DrawOnScreen();
    int inkOfTitle = 0;
    for (int y = 15; y < 40; ++y) {
        for (int x = 29; x < 120; ++x) {
            inkOfTitle += Ink(image, x, y) > 127 ? 1 : 0;
        }
    }
    EXPECT_GT(inkOfTitle, 100);
}

} // namespace
