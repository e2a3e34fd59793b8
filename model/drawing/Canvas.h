// The drawing interface of the layout pass: what a score page is drawn with, on screen, on paper,
// into a recording or nowhere.
#pragma once

#include <cstdint>
#include <string_view>

/// A colour as alpha, red, green and blue bytes (0xAARRGGBB).
using Argb = std::uint32_t;

/// A point in document units (pixels at zoom 100 %).
struct CanvasPoint {
    double x = 0.0;
    double y = 0.0;
};

/// A rectangle in document units by its top-left corner and its size.
struct CanvasRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

/// A rectangle of device pixels (window coordinates of the zoomed pages).
struct DeviceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A pen: colour and line width in document units.
struct CanvasPen {
    Argb colour = 0xFF000000u;
    double width = 1.0;
};

/// The text fonts of the pass, each named by its role. Heights are cell heights (ascent plus descent).
enum class TextFontId {
    kTitle, ///< sans serif bold, height 25: the score's title
    kMain,  ///< sans serif bold, height 20: page numbers, key names, symbol texts of size 20
    kSmall, ///< sans serif bold, height 14: symbol texts of size 14
    kLabel, ///< sans serif bold, height 14: bar numbers and bar-line labels
    kVolta, ///< serif, height 16: volta numbers
};

/// The two sizes of the music font: height 62 for the score, height 40 for symbol figures.
enum class MusicFontId { kLarge, kSmall };

/// Which end of a text its point names.
enum class TextAlign { kLeft, kRight };

/// Pictures the pages use.
enum class CanvasImage { kBrace };

/// What the layout pass draws on. Points name the top-left corner of a text's or glyph's cell, and
/// of a circle's box; the canvas places baselines itself. Drawing code never asks which canvas it
/// has; measuring is not done here (the pass measures with its own text measurer, so that every
/// canvas lays out alike).
class Canvas {
public:
    virtual ~Canvas() = default;

    /// The pass is about to draw system `index`.
    virtual void BeginSystem(int index) = 0;
    virtual void DrawLine(CanvasPoint from, CanvasPoint to, const CanvasPen& pen) = 0;
    virtual void FillRect(const CanvasRect& rect, Argb colour) = 0;
    virtual void DrawRect(const CanvasRect& rect, const CanvasPen& pen) = 0;
    /// A filled circle of the given diameter whose box has its top-left corner at `topLeft`.
    virtual void FillCircle(CanvasPoint topLeft, double diameter, Argb colour) = 0;
    /// One music glyph by its character or code in the music font's own numbering ("A" the treble
    /// clef, 160 the stem-up half note, ...).
    virtual void DrawGlyph(MusicFontId font, int code, CanvasPoint at, Argb colour) = 0;
    /// A UTF-8 text; `at` is the top-left (TextAlign::kLeft) or top-right (kRight) of its cell.
    virtual void DrawText(TextFontId font, std::string_view text, CanvasPoint at, TextAlign align,
                          Argb colour) = 0;
    /// The part `source` (in the image's pixels) of a picture into `target`.
    virtual void DrawImage(CanvasImage image, const CanvasRect& target, const CanvasRect& source) = 0;
    /// Covers an area of device pixels with the page background's tile.
    virtual void TileBackground(const DeviceRect& area) = 0;
    virtual void Save() = 0;
    virtual void Restore() = 0;
    /// False when the canvas could not make its music font (the pass then reports it once).
    virtual bool HasMusicFont() const = 0;

protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
};
