// The installer's own artwork and fonts: program icon, log marker, the light and bold fonts.
#include "installer/ui/InstallerArt.h"

#include <QPainter>
#include <QPainterPath>

namespace vandre {

namespace {

// Paints the two icons in code on transparent pixmaps, so no image file is needed, and derives the
// window's font sizes from the screen height. The functions keep no state; both icons share this
// red.
const QColor kDarkRed(128, 0, 0);

} // namespace

QPixmap ProgramIconPixmap() {
    QPixmap pixmap(32, 32);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tray...
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(230, 230, 230));
    painter.drawRoundedRect(QRectF(4, 18, 24, 11), 2, 2);
    // ...and an arrow coming down into it.
    QPainterPath arrow;
    // Clockwise from the top left of the shaft. The tip at y 21 reaches below the tray's upper
    // edge at y 18, so the arrow has to be painted after the tray.
    arrow.moveTo(13, 2);
    arrow.lineTo(19, 2);
    arrow.lineTo(19, 12);
    arrow.lineTo(24, 12);
    arrow.lineTo(16, 21);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    painter.setPen(QPen(kDarkRed.darker(130), 1));
    painter.setBrush(kDarkRed);
    painter.drawPath(arrow);
    return pixmap;
}

QIcon LogMarkerIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDarkRed);
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    painter.setBrush(Qt::white);
    // Both circles are centred on (8, 8): 3 + 10/2 and 6.5 + 3/2.
    painter.drawEllipse(QRectF(6.5, 6.5, 3, 3));
    return QIcon(pixmap);
}

InstallerFonts MakeInstallerFonts(int screenHeight) {
    // A height of 800 gives step 1, hence 16 pixels for light and 18 for bold.
    const int step = screenHeight <= 768 ? 0 : (screenHeight <= 864 ? 1 : 2);
    InstallerFonts fonts;
    fonts.light = QFont("Liberation Sans");
    fonts.light.setWeight(QFont::Thin);
    fonts.light.setPixelSize(14 + 2 * step);
    fonts.bold = QFont("Liberation Sans");
    fonts.bold.setWeight(QFont::Bold);
    fonts.bold.setPixelSize(16 + 2 * step);
    return fonts;
}

} // namespace vandre
