// Text widths from the generated metrics table, the same on every machine and canvas.
#pragma once

#include "harmony/chords/TextMeasurer.h"

/// Measures texts in the pass's symbol font (Liberation Sans Bold) from the generated table: the sum
/// of the characters' advance widths, without kerning or padding, at a cell height of `font.size`
/// (the face is not asked). A character the font does not map, or a byte that is not UTF-8, counts
/// half the size, like the estimate without a measurer. Needs no font installed and no window, so
/// batch runs and the screen lay chord names out alike.
class TableTextMeasurer final : public TextMeasurer {
public:
    double MeasureWidth(const TextFont& font, const std::string& text) const override;
};
