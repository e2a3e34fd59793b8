// The pass's signs in the SMuFL font Bravura, each with the reason for its offset.
#include "model/ui/MusicGlyphTable.h"

#include <algorithm>

namespace {

// Offsets (dx, dy) from the pass's reference (point + (0, 31.5)) to the SMuFL origin, in units of
// the 24-unit em.
constexpr MusicGlyph kGlyphs[] = {
    // Time digits are centred on their origin: the numerator on the second line, the denominator 0.5
    // below the fourth (its point is 12.5, not 12, below the numerator's). 4.5 to the right they stand
    // midway between the key signature and the first note. "1", which mostly leads 10 to 19 four units
    // before the second digit, keeps clear of it instead.
    // The dot of a dotted note in the small previews (the score draws its dots itself): its point lies half
    // a space right of the note's, so the dot goes past the head and half a space beyond it.
    {'.', 0xE1E7, "augmentationDot", 11.0, 0.0},
    {'0', 0xE080, "timeSig0", 4.5, -0.5},
    {'1', 0xE081, "timeSig1", 0.0, -0.5},
    {'2', 0xE082, "timeSig2", 4.5, -0.5},
    {'3', 0xE083, "timeSig3", 4.5, -0.5},
    {'4', 0xE084, "timeSig4", 4.5, -0.5},
    {'5', 0xE085, "timeSig5", 4.5, -0.5},
    {'6', 0xE086, "timeSig6", 4.5, -0.5},
    {'7', 0xE087, "timeSig7", 4.5, -0.5},
    {'8', 0xE088, "timeSig8", 4.5, -0.5},
    {'9', 0xE089, "timeSig9", 4.5, -0.5},
    {':', 0xE08A, "timeSigCommon", 4.5, -1.0},    // centred on the middle line (its point lies 1 low)
    {';', 0xE08B, "timeSigCutCommon", 4.5, -1.0}, // and midway, as the digits
    {'A', 0xE050, "gClef", 1.0, -0.9},            // the curl on the G line; 1 clear of the staff's start
    {'E', 0xE062, "fClef", 1.0, 0.0},             // the dots round the F line; as the G clef
    {'I', 0xE4E3, "restWhole", 1.0, 0.0},         // hangs from its line; rests start with the heads
    {'J', 0xE4E4, "restHalf", 1.0, 0.0},          // sits on its line
    {'K', 0xE4E5, "restQuarter", 1.0, 0.0},       // centred on its line
    {'L', 0xE4E6, "rest8th", 1.0, 0.0},
    {'M', 0xE4E7, "rest16th", 1.0, 0.0},
    {'N', 0xE4E8, "rest32nd", 1.0, 0.0},
    {'P', 0xE264, "accidentalDoubleFlat", 2.5, 0.0}, // every accidental starts 2.5 after its point,
    {'Q', 0xE260, "accidentalFlat", 2.5, 0.0},       // which leaves about 1.5 before the head
    {'R', 0xE261, "accidentalNatural", 2.5, 0.0},
    {'S', 0xE262, "accidentalSharp", 2.5, 0.0},
    {'T', 0xE263, "accidentalDoubleSharp", 2.5, 0.0},
    {'k', 0xE4C1, "fermataBelow", 1.25, 0.0}, // centred under the head (point note x - 4)
    {'u', 0xE4C0, "fermataAbove", 1.25, 0.0}, // centred over the head
    // Heads drawn at x - 2.85. These glyphs' heads are 1/8 wider than a plain head (7.97 units), so
    // their stems are set inside the stems the beams draw: stem up to 8.5 (the right edge of the beam
    // stem at x + 8), stem down from x + 0.84 (the left edge of the one at x + 1.34). The heads' centres
    // then lie at x + 4.5 and x + 4.8, with the whole note's.
    {160, 0xE1D3, "noteHalfUp", 3.38, 0.0},
    {161, 0xE1D4, "noteHalfDown", 3.69, 0.0},
    {162, 0xE1D5, "noteQuarterUp", 3.38, 0.0},
    {163, 0xE1D6, "noteQuarterDown", 3.69, 0.0},
    {164, 0xE1D7, "note8thUp", 3.38, 0.0},
    {165, 0xE1D8, "note8thDown", 3.69, 0.0},
    {166, 0xE1D9, "note16thUp", 3.38, 0.0},
    {167, 0xE1DA, "note16thDown", 3.69, 0.0},
    {168, 0xE1DB, "note32ndUp", 3.38, 0.0}, // the previews' 32nd notes, placed as the others
    {169, 0xE1DC, "note32ndDown", 3.69, 0.0},
    {227, 0xE1D2, "noteWhole", 3.85, 0.0}, // drawn at x - 4.85: origin at x - 1, centre at x + 4.5
    {249, 0xE883, "tuplet3", 3.5, 2.0},    // centred on the bracket's middle, clear of its line
};

} // namespace

std::span<const MusicGlyph> MusicGlyphTable() {
    return kGlyphs;
}

const MusicGlyph* FindMusicGlyph(int code) {
    const auto* found = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), code,
                                         [](const MusicGlyph& entry, int c) { return entry.code < c; });
    return found != std::end(kGlyphs) && found->code == code ? found : nullptr;
}
