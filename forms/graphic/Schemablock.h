// The unit of the fugue schema chart: one coloured block of one voice over one part's span.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A rectangle in content pixels. Used as a block's and a button's area, all four edges included.
struct SchemaRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    /// left <= x <= right and top <= y <= bottom.
    bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool operator==(const SchemaRect&) const = default;
};

/// One block of the chart: a voice's row over a span of a band's time line, with its tiles or its fill
/// colour, its bar number and section label, and the editor node of its part.
struct Schemablock {
    int row = 0;            ///< row of the voice (-1 for a voice without row)
    int offset = 0;         ///< sixteenths from the start of its band's time line
    int length = 0;         ///< sixteenths
    int band = 0;           ///< 0 with all sections on one line; else the index among sections with parts
    int start = 0;          ///< absolute start, sixteenths
    std::string label;      ///< section label, empty for most blocks
    int barNumber = -1;     ///< -1 none
    std::vector<int> tiles; ///< tile ids drawn in equal slices; empty: filled with fillColour
    std::uint32_t fillColour = 0; ///< 0xRRGGBB
    SchemaRect rect;              ///< where it was drawn last (content pixels)
    bool drawn = false;           ///< rect is set: the block was drawn since the last layout
    int node = 0;                 ///< the editor node of its part, 0 none

    /// True when the block has been drawn and its last rectangle holds the point, every edge included.
    bool Contains(int x, int y) const { return drawn && rect.Contains(x, y); }
};

/// Tile ids of the chart (64 x 48 pixel pictures) and of its mode button (16 x 16).
namespace schematile {
inline constexpr int kDuxLeading = 397;   ///< 397-400: leading dux plain, augmented, inverted, both
inline constexpr int kDux = 401;          ///< 401-404: dux plain, augmented, inverted, both
inline constexpr int kComesLeading = 405; ///< 405-408
inline constexpr int kComes = 409;        ///< 409-412
inline constexpr int kCounterpoint = 413;
inline constexpr int kPedalPoint = 414;
inline constexpr int kCanon = 415;
inline constexpr int kSequence1 = 416; ///< 416-418: sequence steps
inline constexpr int kSequence2 = 417;
inline constexpr int kSequence3 = 418;
inline constexpr int kModeButton = 422;

inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;
inline constexpr int kButtonSize = 16;

/// The tile of a subject entry: answer or subject, leading or not, augmented (1) or not, inverted.
int SubjectTile(bool comes, bool fuehrend, int notenwertaenderung, bool umkehrung);
} // namespace schematile

/// Colours of the chart (0xRRGGBB).
inline constexpr std::uint32_t kFermataColour = 0x004778; ///< RGB 0, 71, 120
inline constexpr std::uint32_t kBlack = 0x000000;
