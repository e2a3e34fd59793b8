// The music font's table: each sign the layout pass draws, by the pass's code, with its SMuFL code
// point and the offset that puts the font's glyph where the pass means it.
#pragma once

#include <span>

/// One sign of the pass in the SMuFL font. The pass names a glyph by the top-left of a cell whose
/// staff reference lies kGlyphRise below it; the glyph's origin goes to that reference plus (dx, dy),
/// in units of the large music font (scaled with the small one).
struct MusicGlyph {
    int code;           ///< the pass's code ('A', 160, ...)
    char32_t codePoint; ///< SMuFL code point
    const char* name;   ///< SMuFL glyph name
    double dx;
    double dy;
};

/// The staff reference of the large font's cell lies this far below the pass's point; the small
/// font's lies 26 below it.
inline constexpr double kGlyphRise = 31.5;
inline constexpr double kSmallGlyphRise = 26.0;
/// A staff space is 6 units and the SMuFL em four staff spaces: the large font's em.
inline constexpr double kLargeMusicEm = 24.0;
/// The small font is 40 high against the large one's 62.
inline constexpr double kSmallMusicEm = kLargeMusicEm * 40.0 / 62.0;
/// The brace the system start draws into its rectangle (SMuFL "brace").
inline constexpr char32_t kBraceCodePoint = 0xE000;

/// Every sign of the pass, in the order of its codes.
std::span<const MusicGlyph> MusicGlyphTable();

/// The table's entry for a code of the pass; null for a code the pass never draws.
const MusicGlyph* FindMusicGlyph(int code);
