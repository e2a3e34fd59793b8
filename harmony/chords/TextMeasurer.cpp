// Rounded text widths through the graphics surface's measurer, or an estimate without one.
#include "harmony/chords/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace {

// Characters, not bytes: continuation bytes of UTF-8 sequences are not counted.
int CountCharacters(const std::string& text) {
    int count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

} // namespace

int MeasureTextWidth(const TextMeasurer* measurer, const TextFont& font, const std::string& text) {
    if (measurer == nullptr) {
        return CountCharacters(text) * font.size / 2;
    }
    const double width = measurer->MeasureWidth(font, text);
    if (!std::isfinite(width) || width <= 0.0) {
        return 0;
    }
    // Widths beyond any page are clamped before the conversion, which would overflow otherwise.
    return static_cast<int>(std::min(width, 1.0e6) + 0.5);
}
