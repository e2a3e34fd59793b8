// What the fugue schema chart draws on: tiles, filled and framed rectangles, texts and its mode button.
#pragma once

#include "forms/graphic/Schemablock.h"

#include <cstdint>
#include <string>

/// The chart's three fonts: A the section and row labels (16 pixels, bold), B the bar numbers and C the
/// legend (14 pixels, normal).
enum class SchemaFont { kLabel, kBarNumber, kLegend };

/// A surface the chart draws on, in content pixels. The window implements it with a painter; a canvas
/// that draws nothing lets the chart measure itself, and a recording one serves the tests.
class SchemaCanvas {
public:
    virtual ~SchemaCanvas() = default;
    /// Copies the columns [sourceX, sourceX + sourceWidth) of a tile, all its rows, into `target`,
    /// scaled when the sizes differ.
    virtual void BlitTile(int tile, int sourceX, int sourceWidth, const SchemaRect& target) = 0;
    virtual void FillRect(const SchemaRect& rect, std::uint32_t rgb) = 0;
    /// A 1-pixel frame along the inside of the rectangle.
    virtual void FrameRect(const SchemaRect& rect, std::uint32_t rgb) = 0;
    /// A text whose cell's top left corner is (x, y), transparent background; with `maxWidth` above 0
    /// cut to that many pixels with an ellipsis.
    virtual void DrawText(SchemaFont font, int x, int y, const std::string& text, int maxWidth) = 0;
};

/// A canvas that draws nothing: the chart measures and places itself on it.
class NullSchemaCanvas final : public SchemaCanvas {
public:
    void BlitTile(int, int, int, const SchemaRect&) override {}
    void FillRect(const SchemaRect&, std::uint32_t) override {}
    void FrameRect(const SchemaRect&, std::uint32_t) override {}
    void DrawText(SchemaFont, int, int, const std::string&, int) override {}
};
