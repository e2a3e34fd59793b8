// The layout pass's canvas on a QPainter: screen, printer and offscreen images.
#pragma once

#include "model/drawing/Canvas.h"
#include "model/ui/MusicFont.h"

#include <QFont>
#include <QImage>
#include <QTransform>
#include <array>

class QPainter;

/// Draws the pass's calls with a painter the caller owns and sets up (its transform maps document
/// units to the device, zoom included). Texts are Liberation Sans Bold and Liberation Serif at the
/// fractional em the pass's cell heights give, unhinted and unkerned, so that what is drawn matches
/// the widths the pass measured; a text's point is the top-left of its cell (baseline = point + the
/// cell's ascent). Qt rounds font sizes to whole pixels, so each font is made at a reference size of
/// 128 pixels and scaled down to its em when drawn. Every text goes through ToWideString.
///
/// Pixel centres lie at whole document units (the canvas shifts the painter by half a device pixel
/// for its life), so that one-unit lines at whole positions are crisp.
///
/// Music signs are filled outlines of the music font (MusicGlyphTable maps the pass's codes to the
/// font's code points and offsets) at an em of 24 units (the small font 24 × 40 / 62). Without a
/// usable music font no sign is drawn and HasMusicFont() is false, so the pass reports it. The brace
/// is the font's brace stretched into its rectangle; the page background is PageBackgroundTile.
class QtCanvas final : public Canvas {
public:
    /// Observes the painter, which must stay active while the canvas is used, and the font.
    explicit QtCanvas(QPainter& painter, const MusicFont& musicFont = ShippedMusicFont());
    /// Gives the painter its transform back.
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    /// The font a text of the given role is drawn in, at the reference size; Scale() brings it to
    /// document units.
    const QFont& Font(TextFontId font) const { return fonts_[static_cast<std::size_t>(font)]; }
    double Scale(TextFontId font) const { return scales_[static_cast<std::size_t>(font)]; }
    /// The advance width of a text as this canvas draws it, in document units.
    double TextWidth(TextFontId font, std::string_view text) const;

    void BeginSystem(int index) override;
    void DrawLine(CanvasPoint from, CanvasPoint to, const CanvasPen& pen) override;
    void FillRect(const CanvasRect& rect, Argb colour) override;
    void DrawRect(const CanvasRect& rect, const CanvasPen& pen) override;
    void FillCircle(CanvasPoint topLeft, double diameter, Argb colour) override;
    void DrawGlyph(MusicFontId font, int code, CanvasPoint at, Argb colour) override;
    void DrawText(TextFontId font, std::string_view text, CanvasPoint at, TextAlign align,
                  Argb colour) override;
    void DrawImage(CanvasImage image, const CanvasRect& target, const CanvasRect& source) override;
    void TileBackground(const DeviceRect& area) override;
    void Save() override;
    void Restore() override;
    bool HasMusicFont() const override { return musicFont_.IsLoaded(); }

private:
    static constexpr std::size_t kFontCount = 5;

    /// Fills an outline given in font units at an em of `em` document units, its origin at `origin`.
    void FillOutline(const QPainterPath& outline, double em, CanvasPoint origin, Argb colour);

    QPainter& painter_;
    const MusicFont& musicFont_;
    /// The painter's transform as the caller set it up (document units to device pixels).
    QTransform callerTransform_;
    std::array<QFont, kFontCount> fonts_;
    std::array<double, kFontCount> scales_{};
    std::array<double, kFontCount> ascents_{};
    QImage backgroundTile_;
};
