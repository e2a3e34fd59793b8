// The mouse cursors of note entry, drawn from the music font.
#include "view/ui/EntryCursors.h"

#include "view/layout/MusicGlyphs.h"
#include "view/ui/GlyphPainter.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <functional>

namespace {

constexpr int kSize = 32;
/// The font's em in cursor pixels: a stem of three and a half staff spaces is 21 pixels.
constexpr double kEm = 24.0;

const EntryCursors* g_cursors = nullptr;

using Draw = std::function<void(QPainter&, const QBrush&)>;

/// A cursor of the sign `draw` paints: first in white, shifted one pixel each way (the halo that keeps
/// it visible on the dark marking), then in black.
QCursor MakeCursor(const Draw& draw, QPoint hotSpot) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            painter.save();
            painter.translate(dx, dy);
            draw(painter, QBrush(Qt::white));
            painter.restore();
        }
    }
    draw(painter, QBrush(Qt::black));
    painter.end();
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

/// A note or rest sign of the font; without the font a plain head (and stem) takes its place.
Draw Sign(int passCode, QPointF origin, int stem) {
    return [=](QPainter& painter, const QBrush& brush) {
        if (FillMusicSign(painter, passCode, origin, kEm, brush)) {
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawEllipse(QRectF(origin.x(), origin.y() - 3.0, 8.0, 6.0));
        if (stem != 0) {
            const double x = stem > 0 ? origin.x() + 7.0 : origin.x() + 0.5;
            painter.fillRect(QRectF(x, origin.y() - (stem > 0 ? 20.0 : 0.0), 1.5, 20.0), brush);
        }
    };
}

/// A bar-line kind's sign (0 plain, 1-5 the other kinds).
Draw BarLine(int kind) {
    return [kind](QPainter& painter, const QBrush& brush) {
        PaintBarLineSign(painter, kind, QPointF(0.0, 0.0), brush);
    };
}

/// A placeholder: an empty dashed box where a note would stand.
void Placeholder(QPainter& painter, const QBrush& brush) {
    QPen pen(brush, 1.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(10.0, 10.0, 12.0, 12.0));
}

} // namespace

void EntryCursors::Make() const {
    made_ = true;
    cursors_[kArrow] = QCursor(Qt::ArrowCursor);
    // Whole note, then half to sixteenth with the stem up (head at the bottom) and down (head at the
    // top); the hot spot is the head's centre, where the click gives the pitch.
    constexpr int kUpCodes[] = {glyph::kWholeNote, glyph::kHalfNote, glyph::kQuarterNote, glyph::kEighthNote,
                                glyph::kSixteenthNote};
    for (int i = 0; i < 5; ++i) {
        const bool whole = i == 0;
        cursors_[kFirstNoteUp + i] = MakeCursor(
            Sign(kUpCodes[i], QPointF(8.0, whole ? 16.0 : 25.0), whole ? 0 : 1), QPoint(12, whole ? 16 : 25));
        const int downCode = whole ? kUpCodes[i] : kUpCodes[i] + 1;
        cursors_[kFirstNoteDown + i] = MakeCursor(
            Sign(downCode, QPointF(8.0, whole ? 16.0 : 7.0), whole ? 0 : -1), QPoint(12, whole ? 16 : 7));
    }
    constexpr int kRestCodes[] = {glyph::kWholeRest, glyph::kHalfRest, glyph::kQuarterRest,
                                  glyph::kEighthRest, glyph::kSixteenthRest};
    for (int i = 0; i < 5; ++i) {
        // The whole rest hangs from its line, the half rest sits on it, the others are centred.
        const double line = i == 0 ? 13.0 : (i == 1 ? 19.0 : 16.0);
        cursors_[kFirstRest + i] = MakeCursor(Sign(kRestCodes[i], QPointF(10.0, line), 0), QPoint(14, 16));
    }
    cursors_[kBarLine] = MakeCursor(BarLine(0), QPoint(16, 16));
    cursors_[kPlaceholder] = MakeCursor(Placeholder, QPoint(16, 16));
    for (int kind = 1; kind <= 5; ++kind) {
        cursors_[kFirstBarLineKind + kind - 1] = MakeCursor(BarLine(kind), QPoint(16, 16));
    }
    cursors_[23] = QCursor(Qt::CrossCursor);
    cursors_[24] = QCursor(Qt::PointingHandCursor);
}

const QCursor& EntryCursors::At(int index) const {
    if (!made_) {
        Make();
    }
    return index >= 0 && index < kCount ? cursors_[static_cast<std::size_t>(index)] : cursors_[kArrow];
}

const EntryCursors* GetEntryCursors() {
    return g_cursors;
}

void SetEntryCursors(const EntryCursors* cursors) {
    g_cursors = cursors;
}
