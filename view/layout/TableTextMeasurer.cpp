// Text widths summed from the generated advance-width table.
#include "view/layout/TableTextMeasurer.h"

#include "model/drawing/TextMetricsTable.h"
#include "model/xml/TextEncoding.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

/// The advance of a character in font units, or nothing when the font does not map it.
std::optional<int> FindAdvance(char32_t codePoint) {
    const textmetrics::Advance* begin = textmetrics::kSansBoldAdvances;
    const textmetrics::Advance* end = begin + textmetrics::kSansBoldAdvanceCount;
    // The binary search relies on the table being sorted by ascending code point.
    const auto* found =
        std::lower_bound(begin, end, codePoint, [](const textmetrics::Advance& entry, char32_t c) {
            return entry.codePoint < static_cast<unsigned>(c);
        });
    // For a character missing from the table the search stops at the next larger code point or at
    // the end, so the entry found must still be compared.
    if (found == end || found->codePoint != static_cast<unsigned>(codePoint)) {
        return std::nullopt;
    }
    return found->units;
}

} // namespace

double TableTextMeasurer::MeasureWidth(const TextFont& font, const std::string& text) const {
    const double unitScale = font.size / textmetrics::kSansBoldCell.CellUnits();
    // At size 20, each unmapped character or malformed byte adds 10.
    const double unknown = font.size / 2.0;
    const std::string_view view(text);
    double width = 0.0;
    std::size_t pos = 0;
    while (pos < view.size()) {
        const std::optional<char32_t> codePoint = DecodeUtf8(view, pos);
        if (!codePoint) {
            // Steps over one byte only, so decoding resumes at the next one and a valid character
            // after a stray byte is still measured.
            ++pos;
            width += unknown;
            continue;
        }
        const std::optional<int> units = FindAdvance(*codePoint);
        // Tests whether an entry exists, not its value: a mapped character with advance 0 adds
        // nothing.
        width += units ? *units * unitScale : unknown;
    }
    return width;
}
