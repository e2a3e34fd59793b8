// The canvas that writes every drawing call as a line of text, for golden tests.
#pragma once

#include "model/drawing/Canvas.h"

#include <string>

/// Writes one line per call, numbers in the C locale with two decimals, colours as #AARRGGBB, glyphs
/// by their code, texts quoted (a quote or backslash escaped with a backslash):
///
///     system 0
///     line 10.00 20.00 30.00 20.00 1.00 #FF000000
///     fill 1.00 2.00 3.00 4.00 #28000080
///     rect 1.00 2.00 13.00 7.00 1.00 #FF000000
///     circle 1.00 2.00 3.00 #FF000000
///     glyph small 81 1.00 2.00 #FF000000
///     text right main 60.50 305.00 #FF000000 "C:"
///     image brace 1.00 2.00 8.00 134.00 from 0.00 0.00 15.00 273.00
///     tile 0 0 800 600
///     save / restore
class RecordingCanvas final : public Canvas {
public:
    /// Whether the canvas reports a music font (true unless a test says otherwise).
    explicit RecordingCanvas(bool hasMusicFont = true) : hasMusicFont_(hasMusicFont) {}

    const std::string& Text() const { return text_; }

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
    bool HasMusicFont() const override { return hasMusicFont_; }

private:
    void Number(double value);
    void Colour(Argb colour);

    std::string text_;
    bool hasMusicFont_;
};
