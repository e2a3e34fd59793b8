// Measuring the width of a text in a font, for the drawn harmony symbols.
#pragma once

#include <string>

/// A font as the symbol drawing asks for it: face name and size in pixels.
struct TextFont {
    std::string face = "Liberation Serif";
    int size = 20;
    bool bold = false;
    bool italic = false;
};

/// The graphics surface's text measurement. The view implements it with its fonts; tests use a fake.
/// Callers only observe the measurer they are given.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    /// Width of the bounding box of the text drawn in the font from the origin, in pixels.
    virtual double MeasureWidth(const TextFont& font, const std::string& text) const = 0;

protected:
    TextMeasurer() = default;
    TextMeasurer(const TextMeasurer&) = default;
    TextMeasurer& operator=(const TextMeasurer&) = default;
};

/// Width of a UTF-8 text in pixels, rounded: the measured width plus 0.5, truncated. Without a
/// measurer each character counts half the font size (the estimate the symbol drawing uses then).
int MeasureTextWidth(const TextMeasurer* measurer, const TextFont& font, const std::string& text);
