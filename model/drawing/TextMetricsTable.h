// The text metrics the layout pass measures with: advance widths of its symbol font and the cell
// heights of its text fonts, generated from the font files (generated/TextMetrics.cpp).
#pragma once

#include <cstddef>

namespace textmetrics {

/// The cell of a face in font units: a font of height h (a cell height, ascent plus descent, as the
/// pass names its fonts) has an em of h × unitsPerEm / (winAscent + winDescent).
struct FontCell {
    unsigned unitsPerEm;
    unsigned winAscent;
    unsigned winDescent;

    /// Units of the cell height.
    double CellUnits() const { return static_cast<double>(winAscent) + winDescent; }
    /// The em of a font of cell height h.
    double EmOfHeight(double h) const { return h * unitsPerEm / CellUnits(); }
    /// The ascent of a font of cell height h: the distance from the top of its cell to the baseline.
    double AscentOfHeight(double h) const { return h * winAscent / CellUnits(); }
};

/// The advance width of one character in font units.
struct Advance {
    unsigned codePoint;
    int units;
};

/// Liberation Sans Bold (the pass's symbol and page-number font).
extern const FontCell kSansBoldCell;
/// Liberation Serif (the volta font).
extern const FontCell kSerifCell;
/// Every character Liberation Sans Bold maps, in code-point order.
extern const Advance kSansBoldAdvances[];
extern const std::size_t kSansBoldAdvanceCount;

} // namespace textmetrics
