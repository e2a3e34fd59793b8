// The music font: the outlines of the signs the score is drawn with, loaded from the font file.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <map>

/// The outlines of every sign of the music glyph table (and the brace) from one font file, read by
/// its path, never through an installed face. Outlines are kept in font units (y down, origin at the
/// glyph's origin), so the font file is read once and no font object outlives the loading.
class MusicFont {
public:
    /// Reads the font; IsLoaded() tells whether it could be used (never without a Qt application).
    explicit MusicFont(const QString& file);

    /// The file could be read as a font and holds every sign of the table and the brace.
    bool IsLoaded() const { return loaded_; }
    double UnitsPerEm() const { return unitsPerEm_; }
    /// The outline of a code point in font units; null when the font does not hold it.
    const QPainterPath* Outline(char32_t codePoint) const;

private:
    bool loaded_ = false;
    double unitsPerEm_ = 1000.0;
    std::map<char32_t, QPainterPath> outlines_;
};

/// The shipped font, fonts/bravura.otf in the program data folder, read on first use once the Qt
/// application exists and kept for the run.
const MusicFont& ShippedMusicFont();

/// Fills the outline of a code point of `font` with its glyph origin at `origin`, at an em of `em`
/// pixels; false, and nothing drawn, when the font does not hold the code point.
bool FillMusicSign(QPainter& painter, const MusicFont& font, char32_t codePoint, double em, QPointF origin,
                   const QBrush& brush);
