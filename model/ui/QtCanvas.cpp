// The pass's drawing calls on a QPainter.
#include "model/ui/QtCanvas.h"

#include "model/drawing/TextMetricsTable.h"
#include "model/ui/MusicGlyphTable.h"
#include "model/ui/PageBackground.h"
#include "model/ui/ToWideString.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QTransform>

namespace {

/// One text font of the pass: face, cell height and weight.
struct FontDefinition {
    const char* family;
    double height;
    bool bold;
    const textmetrics::FontCell* cell;
};

/// In the order of TextFontId.
const FontDefinition kFontDefinitions[] = {
    {"Liberation Sans", 25.0, true, &textmetrics::kSansBoldCell},
    {"Liberation Sans", 20.0, true, &textmetrics::kSansBoldCell},
    {"Liberation Sans", 14.0, true, &textmetrics::kSansBoldCell},
    {"Liberation Sans", 14.0, true, &textmetrics::kSansBoldCell},
    {"Liberation Serif", 16.0, false, &textmetrics::kSerifCell},
};

QColor ToColor(Argb colour) {
    return QColor::fromRgba(static_cast<QRgb>(colour));
}

QPen ToPen(const CanvasPen& pen) {
    QPen qpen(ToColor(pen.colour), pen.width);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    return qpen;
}

/// The em, in pixels, at which every font is made. A power of two: the unhinted advances of a
/// 2048-unit font are then exact in Qt's 1/64-pixel steps.
constexpr int kReferencePixels = 128;

QString ToQString(std::string_view text) {
    return QString::fromStdU16String(ToWideString(text));
}

QFont MakeFont(const FontDefinition& definition) {
    QFont font(QString::fromLatin1(definition.family));
    font.setPixelSize(kReferencePixels);
    font.setBold(definition.bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace

QtCanvas::QtCanvas(QPainter& painter, const MusicFont& musicFont)
    : painter_(painter), musicFont_(musicFont), callerTransform_(painter.worldTransform()),
      backgroundTile_(PageBackgroundTile()) {
    // Pixel centres at whole units, as the pass's positions mean them: a one-unit line at a whole y
    // then covers one row of pixels at zoom 100, not two rows of half its colour.
    painter_.setWorldTransform(callerTransform_ * QTransform::fromTranslate(0.5, 0.5));
    for (std::size_t f = 0; f < kFontCount; ++f) {
        fonts_[f] = MakeFont(kFontDefinitions[f]);
        scales_[f] = kFontDefinitions[f].cell->EmOfHeight(kFontDefinitions[f].height) / kReferencePixels;
        ascents_[f] = kFontDefinitions[f].cell->AscentOfHeight(kFontDefinitions[f].height);
    }
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QtCanvas::~QtCanvas() {
    painter_.setWorldTransform(callerTransform_);
}

void QtCanvas::BeginSystem(int) {}

void QtCanvas::DrawLine(CanvasPoint from, CanvasPoint to, const CanvasPen& pen) {
    painter_.setPen(ToPen(pen));
    painter_.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void QtCanvas::FillRect(const CanvasRect& rect, Argb colour) {
    painter_.fillRect(QRectF(rect.x, rect.y, rect.width, rect.height), ToColor(colour));
}

void QtCanvas::DrawRect(const CanvasRect& rect, const CanvasPen& pen) {
    painter_.setPen(ToPen(pen));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(rect.x, rect.y, rect.width, rect.height));
}

void QtCanvas::FillCircle(CanvasPoint topLeft, double diameter, Argb colour) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToColor(colour));
    painter_.drawEllipse(QRectF(topLeft.x, topLeft.y, diameter, diameter));
}

void QtCanvas::FillOutline(const QPainterPath& outline, double em, CanvasPoint origin, Argb colour) {
    const double scale = em / musicFont_.UnitsPerEm();
    painter_.save();
    painter_.translate(origin.x, origin.y);
    painter_.scale(scale, scale);
    painter_.fillPath(outline, ToColor(colour));
    painter_.restore();
}

void QtCanvas::DrawGlyph(MusicFontId font, int code, CanvasPoint at, Argb colour) {
    const MusicGlyph* glyph = FindMusicGlyph(code);
    const QPainterPath* outline = glyph != nullptr ? musicFont_.Outline(glyph->codePoint) : nullptr;
    if (outline == nullptr) {
        return;
    }
    const bool small = font == MusicFontId::kSmall;
    // Offsets are given for the large font and shrink with the small one.
    const double k = small ? kSmallMusicEm / kLargeMusicEm : 1.0;
    const CanvasPoint origin{at.x + glyph->dx * k,
                             at.y + (small ? kSmallGlyphRise : kGlyphRise) + glyph->dy * k};
    FillOutline(*outline, small ? kSmallMusicEm : kLargeMusicEm, origin, colour);
}

double QtCanvas::TextWidth(TextFontId font, std::string_view text) const {
    const auto f = static_cast<std::size_t>(font);
    return QFontMetricsF(fonts_[f], painter_.device()).horizontalAdvance(ToQString(text)) * scales_[f];
}

void QtCanvas::DrawText(TextFontId font, std::string_view text, CanvasPoint at, TextAlign align,
                        Argb colour) {
    const auto f = static_cast<std::size_t>(font);
    const double left = align == TextAlign::kRight ? at.x - TextWidth(font, text) : at.x;
    painter_.save();
    painter_.translate(left, at.y + ascents_[f]);
    painter_.scale(scales_[f], scales_[f]);
    painter_.setFont(fonts_[f]);
    painter_.setPen(ToColor(colour));
    painter_.drawText(QPointF(0.0, 0.0), ToQString(text));
    painter_.restore();
}

void QtCanvas::DrawImage(CanvasImage image, const CanvasRect& target, const CanvasRect&) {
    const QPainterPath* brace = musicFont_.Outline(kBraceCodePoint);
    if (image != CanvasImage::kBrace || brace == nullptr || brace->isEmpty()) {
        return;
    }
    // The font's brace stretched into the rectangle (the source rectangle names pixels of a picture
    // this canvas does not use).
    const QRectF bounds = brace->boundingRect();
    if (bounds.width() <= 0.0 || bounds.height() <= 0.0) {
        return;
    }
    painter_.save();
    painter_.translate(target.x, target.y);
    painter_.scale(target.width / bounds.width(), target.height / bounds.height());
    painter_.translate(-bounds.left(), -bounds.top());
    painter_.fillPath(*brace, Qt::black);
    painter_.restore();
}

void QtCanvas::TileBackground(const DeviceRect& area) {
    if (backgroundTile_.isNull() || area.width <= 0 || area.height <= 0) {
        return;
    }
    const int w = backgroundTile_.width();
    const int h = backgroundTile_.height();
    // Device pixels: only the painter's translation (the scroll offset) applies, not its zoom.
    painter_.save();
    painter_.setWorldTransform(QTransform::fromTranslate(callerTransform_.dx(), callerTransform_.dy()));
    const int startX = area.x - ((area.x % w) + w) % w;
    const int startY = area.y - ((area.y % h) + h) % h;
    for (int y = startY; y < area.y + area.height; y += h) {
        for (int x = startX; x < area.x + area.width; x += w) {
            painter_.drawImage(x, y, backgroundTile_);
        }
    }
    painter_.restore();
}

void QtCanvas::Save() {
    painter_.save();
}

void QtCanvas::Restore() {
    painter_.restore();
}
