// keyartwork: draws the pictures of the key page, a circle of fifths with its key names and the
// fifteen highlighted keys laid over it, as PNG files.
//
//   keyartwork <output folder> [font file]
//
// The font (default DejaVu Sans Bold) is read by its path, so the pictures come out the same on any
// machine with that file. The places of the names follow the key page's buttons: each button is 30 x 30
// pixels and its name is centred in it.
#include "document/ui/KeyArtwork.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kButton = 30;
constexpr QPointF kCentre{181.0, 161.0};
constexpr double kOuterRadius = 155.0;
constexpr double kInnerRadius = 72.0;

/// The top-left corner of each key button relative to the picture (the page places the buttons at
/// dx, dy with the picture 10 pixels below the page's top).
constexpr std::array<QPoint, kKeyButtonCount> kButtonCorners = {{{166, 35},
                                                                 {221, 49},
                                                                 {262, 90},
                                                                 {277, 146},
                                                                 {262, 201},
                                                                 {232, 261},
                                                                 {166, 279},
                                                                 {99, 261},
                                                                 {210, 223},
                                                                 {165, 235},
                                                                 {120, 223},
                                                                 {69, 201},
                                                                 {55, 146},
                                                                 {69, 90},
                                                                 {110, 49}}};

/// Major key names by button index; the flats (8-14) share the lowest three sectors with the sharps
/// 5-7 or have sectors of their own on the left.
const std::array<const char*, kKeyButtonCount> kMajorNames = {
    "C",       "G",       "D",       "A",       "E",       "B",       "F\u266F", "C\u266F",
    "C\u266D", "G\u266D", "D\u266D", "A\u266D", "E\u266D", "B\u266D", "F"};

/// The relative minor keys of the twelve sectors, clockwise from C at the top.
const std::array<const char*, 12> kMinorNames = {
    "a", "e", "b", "f\u266F", "c\u266F", "g\u266F/a\u266D", "d\u266F/e\u266D", "a\u266F/b\u266D",
    "f", "c", "g", "d"};

const QColor kSectorLight(0xF6, 0xF1, 0xE3);
const QColor kSectorDark(0xEA, 0xE1, 0xC8);
const QColor kLines(0x8C, 0x80, 0x64);
const QColor kMiddle(0xFF, 0xFD, 0xF7);
const QColor kName(0x2A, 0x25, 0x1C);
const QColor kMinorName(0x6E, 0x64, 0x4E);
const QColor kHighlight(0x2B, 0x5F, 0xB4);

QPointF ButtonCentre(int index) {
    const QPoint corner = kButtonCorners[static_cast<std::size_t>(index)];
    return {corner.x() + kButton / 2.0, corner.y() + kButton / 2.0};
}

/// A point at `radius` from the centre, `degrees` clockwise from the top.
QPointF OnCircle(double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {kCentre.x() + radius * std::sin(a), kCentre.y() - radius * std::cos(a)};
}

void DrawCentred(QPainter& painter, const QPointF& centre, const QString& text) {
    const QRectF box(centre.x() - 40.0, centre.y() - 20.0, 80.0, 40.0);
    painter.drawText(box, Qt::AlignCenter, text);
}

QImage DrawCircle(const QFont& font) {
    QImage image(kCircleOfFifthsSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Twelve sectors, each centred on its key: C at the top, the sharps clockwise, the flats back.
    for (int s = 0; s < 12; ++s) {
        QPainterPath sector;
        const QRectF outer(kCentre.x() - kOuterRadius, kCentre.y() - kOuterRadius, 2 * kOuterRadius,
                           2 * kOuterRadius);
        // Qt counts angles anticlockwise from three o'clock.
        const double start = 90.0 - (s * 30.0 - 15.0);
        sector.moveTo(kCentre);
        sector.arcTo(outer, start, -30.0);
        sector.closeSubpath();
        painter.setPen(QPen(kLines, 1.0));
        painter.setBrush(s % 2 == 0 ? kSectorLight : kSectorDark);
        painter.drawPath(sector);
    }
    painter.setBrush(kMiddle);
    painter.drawEllipse(kCentre, kInnerRadius, kInnerRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLines, 1.5));
    painter.drawEllipse(kCentre, kOuterRadius, kOuterRadius);

    QFont major = font;
    major.setPixelSize(15);
    painter.setFont(major);
    painter.setPen(kName);
    for (int i = 0; i < kKeyButtonCount; ++i) {
        DrawCentred(painter, ButtonCentre(i), QString::fromUtf8(kMajorNames[static_cast<std::size_t>(i)]));
    }
    QFont minor = font;
    minor.setPixelSize(10);
    minor.setBold(false);
    painter.setFont(minor);
    painter.setPen(kMinorName);
    for (int s = 0; s < 12; ++s) {
        // The lowest three sectors hold two major names; their minor names stand between them.
        const bool shared = s >= 5 && s <= 7;
        DrawCentred(painter, OnCircle(shared ? 111.0 : 84.0, s * 30.0),
                    QString::fromUtf8(kMinorNames[static_cast<std::size_t>(s)]));
    }
    return image;
}

QImage DrawHighlighted(const QFont& font, int index) {
    QImage image(kButton, kButton, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(kHighlight.darker(140), 1.0));
    painter.setBrush(kHighlight);
    painter.drawEllipse(QRectF(1.0, 1.0, kButton - 2.0, kButton - 2.0));
    QFont major = font;
    major.setPixelSize(15);
    painter.setFont(major);
    painter.setPen(Qt::white);
    DrawCentred(painter, QPointF(kButton / 2.0, kButton / 2.0),
                QString::fromUtf8(kMajorNames[static_cast<std::size_t>(index)]));
    return image;
}

bool Save(const QImage& image, const QString& file) {
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "keyartwork: cannot write %s\n", file.toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: keyartwork <output folder> [font file]\n");
        return 2;
    }
    const QString fontFile =
        args.size() > 2 ? args[2] : QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        std::fprintf(stderr, "keyartwork: cannot read the font %s\n", fontFile.toLocal8Bit().constData());
        return 1;
    }
    QFont font(QFontDatabase::applicationFontFamilies(id).front());
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QDir folder(args[1]);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "keyartwork: cannot make %s\n", args[1].toLocal8Bit().constData());
        return 1;
    }
    bool ok = Save(DrawCircle(font), folder.filePath(CircleOfFifthsName()));
    for (int i = 0; i < kKeyButtonCount; ++i) {
        ok = Save(DrawHighlighted(font, i), folder.filePath(HighlightedKeyName(i))) && ok;
    }
    return ok ? 0 : 1;
}
