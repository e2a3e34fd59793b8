// Loading the music font's outlines with QRawFont.
#include "model/ui/MusicFont.h"

#include "model/app/MusicFontFile.h"
#include "model/ui/MusicGlyphTable.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QVector>
#include <optional>

namespace {

/// The outline of one code point, or false when the font has no glyph for it.
bool ReadOutline(const QRawFont& font, char32_t codePoint, QPainterPath& outline) {
    const char32_t text[] = {codePoint};
    const QString string = QString::fromUcs4(text, 1);
    const QVector<quint32> indexes = font.glyphIndexesForString(string);
    if (indexes.size() != 1 || indexes.front() == 0) {
        return false;
    }
    outline = font.pathForGlyph(indexes.front());
    return true;
}

} // namespace

MusicFont::MusicFont(const QString& file) {
    // Fonts are read through the platform's font database, which the Qt application sets up.
    if (file.isEmpty() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    QRawFont font;
    font.loadFromFile(file, 1000.0, QFont::PreferNoHinting);
    if (!font.isValid() || font.unitsPerEm() <= 0.0) {
        return;
    }
    // Read at one pixel per font unit, so that outlines come in font units.
    unitsPerEm_ = font.unitsPerEm();
    font.setPixelSize(unitsPerEm_);
    bool complete = true;
    const auto read = [&](char32_t codePoint) {
        QPainterPath outline;
        if (ReadOutline(font, codePoint, outline)) {
            outlines_.emplace(codePoint, outline);
        } else {
            complete = false;
        }
    };
    for (const MusicGlyph& glyph : MusicGlyphTable()) {
        read(glyph.codePoint);
    }
    read(kBraceCodePoint);
    loaded_ = complete;
}

const QPainterPath* MusicFont::Outline(char32_t codePoint) const {
    const auto found = outlines_.find(codePoint);
    return found != outlines_.end() ? &found->second : nullptr;
}

const MusicFont& ShippedMusicFont() {
    // Read once a Qt application exists; asked before, it answers with a font that cannot be used.
    static std::optional<MusicFont> shipped;
    static const MusicFont none{QString()};
    if (!shipped && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        shipped.emplace(QString::fromStdString(MusicFontFile().string()));
    }
    return shipped ? *shipped : none;
}

bool FillMusicSign(QPainter& painter, const MusicFont& font, char32_t codePoint, double em, QPointF origin,
                   const QBrush& brush) {
    const QPainterPath* outline = font.Outline(codePoint);
    if (outline == nullptr) {
        return false;
    }
    const double scale = em / font.UnitsPerEm();
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    painter.fillPath(*outline, brush);
    painter.restore();
    return true;
}
