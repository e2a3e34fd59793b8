// The chart's tiles and mode button and the tree's images, drawn pixel by pixel from their colours.
#include "forms/ui/SchemaArtwork.h"

#include "forms/graphic/Schemablock.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>
#include <numbers>

namespace {

constexpr int kWidth = schematile::kWidth;
constexpr int kHeight = schematile::kHeight;
constexpr int kDivide = 20;   ///< row where the lower colour begins
constexpr int kBarWidth = 4;  ///< the left-edge bar that marks where a part begins
constexpr int kLeadBand = 4;  ///< rows of the dark band of a leading entry
constexpr int kPedalBand = 8; ///< rows of the dark band of a pedal point

constexpr QRgb kDuxUpper = 0xFFFFB4B4;
constexpr QRgb kDuxLower = 0xFFFF0000;
constexpr QRgb kComesUpper = 0xFFFFC9C9;
constexpr QRgb kComesLower = 0xFFFB8F8F;
constexpr QRgb kLeading = 0xFF610D0D;
constexpr QRgb kBlueUpper = 0xFFD6E3FD;
constexpr QRgb kBlueLower = 0xFF5099F2;
constexpr QRgb kLavender = 0xFFDADAEE;
constexpr QRgb kViolet = 0xFFA1A1F2;
constexpr QRgb kDarkBlue = 0xFF004778;

/// A subject tile: the two colours joined by a line of waves (wider for an augmented entry), the bar
/// along the left edge, the dark band of a leading entry along the lower edge; inverted upside down.
QImage SubjectTile(int tile) {
    const bool comes = tile >= schematile::kComesLeading;
    const int variant = (tile - schematile::kDuxLeading) % 4; // 0 plain, 1 augmented, 2 inverted, 3 both
    const bool leading = (tile >= schematile::kDuxLeading && tile < schematile::kDux) ||
                         (tile >= schematile::kComesLeading && tile < schematile::kComes);
    const bool augmented = variant == 1 || variant == 3;
    const bool inverted = variant >= 2;
    const QRgb upper = comes ? kComesUpper : kDuxUpper;
    const QRgb lower = comes ? kComesLower : kDuxLower;
    // Periods that divide the tile's right half, so that its repeated copies join without a step.
    const double period = augmented ? 16.0 : 8.0;
    const double amplitude = augmented ? 2.5 : 1.5;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int x = 0; x < kWidth; ++x) {
        const double wave = kDivide + amplitude * std::sin(2.0 * std::numbers::pi * x / period);
        for (int y = 0; y < kHeight; ++y) {
            QRgb colour = y < wave ? upper : lower;
            if (x < kBarWidth) {
                colour = lower;
            }
            if (leading && y >= kHeight - kLeadBand) {
                colour = kLeading;
            }
            image.setPixel(x, inverted ? kHeight - 1 - y : y, colour);
        }
    }
    return image;
}

/// Two colours split at `divide`, with the left-edge bar when asked.
QImage SplitTile(QRgb upper, QRgb lower, int divide, bool bar) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            image.setPixel(x, y, y < divide && !(bar && x < kBarWidth) ? upper : lower);
        }
    }
    return image;
}

QImage PedalTile() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            image.setPixel(x, y, y >= kHeight - kPedalBand ? kDarkBlue : kLavender);
        }
    }
    return image;
}

/// A small grey button face with a bent arrow (one band per section, or all on one line).
QImage ModeButton() {
    constexpr int kSize = schematile::kButtonSize;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, kSize - 1, 0);
    painter.drawLine(0, 0, 0, kSize - 1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(1, kSize - 2, kSize - 2, kSize - 2);
    painter.drawLine(kSize - 2, 1, kSize - 2, kSize - 2);
    painter.setPen(Qt::black);
    painter.drawLine(0, kSize - 1, kSize - 1, kSize - 1);
    painter.drawLine(kSize - 1, 0, kSize - 1, kSize - 1);
    // The arrow runs right along the top, bends down and points back left: the line breaks into bands.
    painter.drawLine(3, 4, 11, 4);
    painter.drawLine(11, 4, 11, 10);
    painter.drawLine(5, 10, 11, 10);
    const QPoint head[] = {QPoint(4, 10), QPoint(7, 7), QPoint(7, 13)};
    painter.setBrush(Qt::black);
    painter.drawPolygon(head, 3);
    return image;
}

QImage MakeTile(int tile) {
    if (tile >= schematile::kDuxLeading && tile <= schematile::kComes + 3) {
        return SubjectTile(tile);
    }
    switch (tile) {
    case schematile::kCounterpoint:
        return SplitTile(kBlueUpper, kBlueLower, kDivide, false);
    case schematile::kPedalPoint:
        return PedalTile();
    case schematile::kCanon:
        return SplitTile(kLavender, kViolet, kDivide, true);
    case schematile::kSequence1:
        return SplitTile(kLavender, kViolet, 20, false);
    case schematile::kSequence2:
        return SplitTile(kLavender, kViolet, 28, false);
    case schematile::kSequence3:
        return SplitTile(kLavender, kViolet, 36, false);
    case schematile::kModeButton:
        return ModeButton();
    default:
        return {};
    }
}

// --- tree images ------------------------------------------------------------------------------------------

constexpr int kIcon = 16;

QImage BlankIcon() {
    QImage image(kIcon, kIcon, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

/// A sheet of music paper: the root shows a stack of them, a template one.
void DrawSheet(QPainter& painter, int x, int y) {
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::white);
    painter.drawRect(x, y, 10, 12);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    for (int line = 0; line < 3; ++line) {
        painter.drawLine(x + 2, y + 3 + 3 * line, x + 8, y + 3 + 3 * line);
    }
}

/// A section: a rounded square of its colour with its initial.
QImage SectionIcon(QColor colour, const char* letter) {
    QImage image = BlankIcon();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kIcon, kIcon), Qt::AlignCenter, QString::fromLatin1(letter));
    return image;
}

/// A part: its tile in small, framed.
QImage PartIcon(int tile) {
    QImage image = BlankIcon();
    QPainter painter(&image);
    painter.drawImage(QRect(1, 3, 14, 10), SchemaTileImage(tile), QRect(0, 4, 40, 40));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 3, 13, 9);
    return image;
}

QImage FermataIcon() {
    QImage image = BlankIcon();
    QPainter painter(&image);
    painter.fillRect(QRect(1, 3, 14, 10), QColor(0, 71, 120));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.drawArc(QRectF(4, 5, 8, 8), 0, 180 * 16);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(8, 10.5), 1, 1);
    return image;
}

QImage MakeTreeIcon(int index) {
    switch (index) {
    case 0: {
        QImage image = BlankIcon();
        QPainter painter(&image);
        DrawSheet(painter, 5, 0);
        DrawSheet(painter, 3, 2);
        DrawSheet(painter, 1, 3);
        return image;
    }
    case 1: {
        QImage image = BlankIcon();
        QPainter painter(&image);
        DrawSheet(painter, 3, 1);
        painter.fillRect(QRect(5, 10, 6, 2), QColor(0xFF, 0, 0));
        return image;
    }
    case 2:
        return SectionIcon(QColor(0xC0, 0x30, 0x30), "E");
    case 3:
        return SectionIcon(QColor(0x60, 0x60, 0xC0), "D");
    case 4:
        return SectionIcon(QColor(0, 71, 120), "C");
    case 5:
        return PartIcon(schematile::kDux);
    case 6:
        return PartIcon(schematile::kCanon);
    case 7:
        return PartIcon(schematile::kSequence2);
    case 8:
        return FermataIcon();
    default:
        return {};
    }
}

} // namespace

const QImage& SchemaTileImage(int tile) {
    static std::map<int, QImage> images;
    auto found = images.find(tile);
    if (found == images.end()) {
        found = images.emplace(tile, MakeTile(tile)).first;
    }
    return found->second;
}

const QImage& SchemaTreeIcon(int index) {
    static std::map<int, QImage> images;
    auto found = images.find(index);
    if (found == images.end()) {
        found = images.emplace(index, MakeTreeIcon(index)).first;
    }
    return found->second;
}
