// The signs of the music font by the codes the pass draws them with, and the choice of a note's or
// rest's sign by its length.
#pragma once

/// Codes of the music font's signs as the pass names them. Canvases that draw (QtCanvas) map them to
/// the font's own code points; recordings keep these codes.
namespace glyph {

inline constexpr int kTrebleClef = 'A';
inline constexpr int kBassClef = 'E';
inline constexpr int kSharp = 'S';
inline constexpr int kDoubleSharp = 'T';
inline constexpr int kNatural = 'R';
inline constexpr int kFlat = 'Q';
inline constexpr int kDoubleFlat = 'P';
inline constexpr int kCommonTime = ':';
inline constexpr int kAllaBreve = ';';
/// Time-signature digits are '0' to '9'.
inline constexpr int kTimeDigitZero = '0';
inline constexpr int kFermataAbove = 'u';
inline constexpr int kFermataBelow = 'k';

/// Notes with the stem up; the stem-down form of each is the code + 1.
inline constexpr int kHalfNote = 160;
inline constexpr int kQuarterNote = 162;
inline constexpr int kEighthNote = 164;
inline constexpr int kSixteenthNote = 166;
inline constexpr int kWholeNote = 227;

inline constexpr int kWholeRest = 73;
inline constexpr int kHalfRest = 74;
inline constexpr int kQuarterRest = 75;
inline constexpr int kEighthRest = 76;
inline constexpr int kSixteenthRest = 77;

/// The numeral 3 over or under a triplet's bracket.
inline constexpr int kTripletNumeral = 249;

} // namespace glyph

/// A note's sign and whether it takes a dot.
struct NoteGlyph {
    int code = glyph::kQuarterNote;
    bool dotted = false;
};

/// The stem-up sign of a note of `length` (1/48 units, a triplet member already at 3/2 of its stored
/// length): sixteenth 3, eighth 6, quarter 12, half 24, whole 48, each dotted at 3/2. Any other length
/// takes the longest of these below it, undotted; below 3 the sixteenth.
NoteGlyph NoteGlyphForLength(int length);

/// The rest of the same value as a note sign: the whole rest for the whole note, else the rest whose
/// code follows the note's.
int RestGlyphForNote(int noteCode);
