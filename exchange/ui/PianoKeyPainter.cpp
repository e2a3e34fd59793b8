// Drawing of the on-screen piano's keys and markers.
#include "exchange/ui/PianoKeyPainter.h"

#include "exchange/piano/PianoLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace {

// Paints single piano keys in layers, from the body up to highlights and shadows, with sizes taken
// from the key's rectangle and the PianoLayout. White and black keys share the rounded outline of
// FrontRounded and the marked band of PaintBand. A black key's shadow falls outside its own
// rectangle, so the white key to its right has to be painted first, and an octave marker goes on
// top of its finished white key. The public functions save and restore the painter around their
// changes, so the caller's pen, brush and hints survive.
const QColor kDarkGrey(64, 64, 64);

/// A rectangle whose two front (lower) corners are rounded with radius r.
QPainterPath FrontRounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - radius);
    // The square corner is the control point, so the curve leaves and meets the straight edges
    // without a kink.
    path.quadTo(r.right(), r.bottom(), r.right() - radius, r.bottom());
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - radius);
    path.closeSubpath();
    return path;
}

/// The marked middle band: an edge colour fading towards the band's middle line.
void PaintBand(QPainter& painter, const QRectF& band, const QColor& edge) {
    // The middle keeps the edge's colour with alpha 0, so only the opacity fades and the key shows
    // through.
    QColor clear = edge;
    clear.setAlpha(0);
    QLinearGradient vertical(band.topLeft(), band.bottomLeft());
    vertical.setColorAt(0.0, edge);
    vertical.setColorAt(0.5, clear);
    vertical.setColorAt(1.0, edge);
    painter.fillRect(band, vertical);
}

} // namespace

void PaintWhiteKey(QPainter& painter, const QRect& key, const PianoLayout& layout, bool pressed) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double width = key.width();
    // Integer division: a key 23 pixels wide gets a radius of 2, and the narrowest still gets 1.
    const double radius = std::max(1, key.width() / 10);
    // The key ends one pixel above the window's bottom; pressed, it is shorter at the front.
    const double front = key.top() + (layout.bottom - layout.top) - 1 - (pressed ? radius / 2 : 0);
    // The half pixel puts the one-pixel outline on pixel centres, which keeps its sides sharp
    // under antialiasing.
    const QRectF body(key.left() + 0.5, key.top(), width - 1.0, front - key.top());
    QLinearGradient gradient(body.topLeft(), body.bottomRight());
    gradient.setColorAt(0.0, QColor(215, 210, 200));
    gradient.setColorAt(1.0, QColor(245, 240, 230));
    painter.setPen(QPen(kDarkGrey, 1.0));
    painter.setBrush(gradient);
    painter.drawPath(FrontRounded(body, radius));
    painter.setPen(Qt::NoPen);
    const double strip = std::max(1.0, width / 12);
    // The white surface leaves a strip of the darker body at the left and the front, which makes
    // the key look raised. A pressed key goes without it and shows the body's gradient instead.
    if (!pressed) {
        const double leftStrip = std::min(strip, 5.0);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(body.left() + leftStrip, body.top(), body.width() - leftStrip - 1.5,
                                body.height() - strip));
    }
    painter.fillRect(QRectF(body.right() - 1.5, body.top(), 1.0, body.height() - radius),
                     QColor(211, 211, 211));
    // Both side lines stop one radius before the front, where the corners start to curve.
    painter.fillRect(QRectF(key.left(), key.top(), 2.0, front - key.top() - radius), kDarkGrey);
    const double bandBottom =
        key.top() + (layout.bottom - layout.top) - layout.whiteFront - (pressed ? radius / 4 : 0);
    PaintBand(painter, QRectF(body.left() + 2.0, bandBottom - layout.band, body.width() - 3.0, layout.band),
              QColor(140, 137, 130, 64));
    // The lowered key is darkened from its left edge, fading out at half its width.
    if (pressed) {
        QLinearGradient shadow(body.topLeft(), QPointF(body.left() + body.width() / 2, body.top()));
        shadow.setColorAt(0.0, QColor(0, 0, 0, 100));
        shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(body.left(), body.top(), body.width() / 2, body.height()), shadow);
    }
    painter.restore();
}

void PaintBlackKey(QPainter& painter, const QRect& key, const PianoLayout& layout, BlackKeyLook look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool pressed = look == BlackKeyLook::kPressed;
    // Unlike QRect, QRectF puts right() at left + width, so the shadow below starts exactly at the
    // key's edge.
    const QRectF body(key);
    // The shadow it casts to its right, strongest at its upper right corner.
    const double shadowWidth = look == BlackKeyLook::kPressed         ? body.width() / 3
                               : look == BlackKeyLook::kBesidePressed ? body.width()
                                                                      : body.width() / 2;
    const int shadowAlpha = pressed ? 60 : 100;
    // A key 12 wide casts a shadow of 6 at rest, 4 when pressed and 12 beside a pressed white key.
    // It is painted before the body and reaches half its width below the key's front.
    QLinearGradient shadow(body.topRight(), QPointF(body.right() + shadowWidth, body.top() + shadowWidth));
    shadow.setColorAt(0.0, QColor(0, 0, 0, shadowAlpha));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(body.right(), body.top(), shadowWidth, body.height() + shadowWidth / 2), shadow);

    const double radius = std::max(1.0, body.width() / 10);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0.0, kDarkGrey);
    gradient.setColorAt(1.0, Qt::black);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(FrontRounded(body, radius));
    const double inset = std::max(1.0, body.width() / 6);
    const double frontFace = std::max(2.0, body.width() / 4);
    painter.setBrush(QColor(36, 36, 36));
    // The top face ends before the front face; when pressed it runs one radius further forward, so
    // less of the front is seen.
    painter.drawRect(QRectF(body.left() + inset, body.top(), body.width() - 2 * inset,
                            body.height() - frontFace - (pressed ? 0 : radius)));
    QLinearGradient reflection(body.topLeft(), QPointF(body.left() + inset, body.top()));
    reflection.setColorAt(0.0, pressed ? QColor(64, 64, 64) : QColor(128, 128, 128));
    reflection.setColorAt(1.0, pressed ? QColor(128, 128, 128) : QColor(255, 255, 255));
    painter.fillRect(QRectF(body.left() + 1.0, body.top(), inset - 1.0, body.height() - frontFace),
                     reflection);
    // The band is measured from the layout's key length, not from the rectangle's height, and
    // stays in place when the key is pressed; only its opacity drops.
    const double bandBottom = body.top() + layout.blackLength - layout.blackFront;
    PaintBand(painter,
              QRectF(body.left() + inset, bandBottom - layout.band, body.width() - 2 * inset, layout.band),
              QColor(255, 255, 255, pressed ? 32 : 72));
    painter.restore();
}

void PaintOctaveMarker(QPainter& painter, const QRect& key, const PianoLayout& layout, int octave,
                       bool pressed) {
    static const std::array<QColor, 5> kColours = {QColor(0, 0, 0), QColor(163, 101, 15), QColor(255, 0, 0),
                                                   QColor(255, 160, 0), QColor(255, 255, 0)};
    // Besides limiting the markers, this keeps octave + 2 inside the five colours.
    if (octave < -2 || octave > 2) {
        return;
    }
    // White keys narrower than 6 pixels give 0 and get no marker.
    const int r = layout.whiteWidth / 6;
    if (r <= 0) {
        return;
    }
    // QRect::bottom() would be one pixel less than this edge.
    const int keyBottom = key.top() + key.height();
    // With a white width of 24, r is 4: the disc is 8 wide, centred 12 from the left, and ends 4
    // above the key's bottom, or 5 when pressed.
    const QRectF disc(key.left() + layout.whiteWidth / 2 - r, keyBottom - 3 * r - (pressed ? r / 4 : 0),
                      2 * r, 2 * r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QLinearGradient ring(disc.topLeft(), disc.bottomRight());
    ring.setColorAt(0.0, QColor(128, 128, 128));
    ring.setColorAt(1.0, Qt::white);
    painter.setBrush(ring);
    painter.drawEllipse(disc);
    // Integer division again: the ring shows from r = 5 on, and below that the colour covers the
    // whole disc.
    const double inset = r / 5;
    painter.setBrush(kColours[static_cast<std::size_t>(octave + 2)]);
    painter.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}
