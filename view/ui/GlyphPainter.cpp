// Signs of the music font painted outside the score: toolbar pictures, cursors, small previews.
#include "view/ui/GlyphPainter.h"

#include "model/ui/MusicFont.h"
#include "model/ui/MusicGlyphTable.h"

#include <QPainter>

// Paints single signs with the caller's painter: glyphs looked up by layout code, or bar lines
// built from rectangles and dots without the font. A false return lets the caller draw a
// substitute, as the entry cursors do.
bool FillMusicSign(QPainter& painter, int passCode, QPointF origin, double em, const QBrush& brush) {
    const MusicFont& font = ShippedMusicFont();
    const MusicGlyph* glyph = FindMusicGlyph(passCode);
    return font.IsLoaded() && glyph != nullptr &&
           FillMusicSign(painter, font, glyph->codePoint, em, origin, brush);
}

void PaintBarLineSign(QPainter& painter, int kind, QPointF origin, const QBrush& brush) {
    painter.save();
    painter.translate(origin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    const auto thin = [&](double x) { painter.drawRect(QRectF(x, 4.0, 1.5, 24.0)); };
    const auto thick = [&](double x) { painter.drawRect(QRectF(x, 4.0, 4.0, 24.0)); };
    // Here x is the dots' centre, while for the lines it is the left edge; 13 and 19 lie 3 either
    // side of the lines' middle, y 16.
    const auto dots = [&](double x) {
        painter.drawEllipse(QPointF(x, 13.0), 1.8, 1.8);
        painter.drawEllipse(QPointF(x, 19.0), 1.8, 1.8);
    };
    switch (kind) {
    case 1:
        thin(13.0);
        thin(17.0);
        break;
    case 2:
        thin(12.0);
        thick(16.0);
        break;
    case 3:
        thick(11.0);
        thin(17.0);
        dots(22.0);
        break;
    case 4:
        dots(10.0);
        thin(14.0);
        thick(18.0);
        break;
    case 5:
        dots(7.0);
        thin(11.0);
        // Spans 14.5 to 18.5, leaving 2 to each thin line (11 + 1.5 = 12.5, and 20.5).
        thick(14.5);
        thin(20.5);
        dots(25.5);
        break;
    // Kind 0 and any number outside 1-5 give the plain line.
    default:
        thin(15.5);
        break;
    }
    painter.restore();
}
