// The choice of a note's or rest's sign by its length.
#include "view/layout/MusicGlyphs.h"

namespace {

// Finds a note's sign in a table of lengths, and the matching rest by arithmetic on the sign's
// code.
struct LengthGlyph {
    int length;
    NoteGlyph glyph;
};

/// In rising length.
constexpr LengthGlyph kLengthGlyphs[] = {
    {3, {glyph::kSixteenthNote, false}}, {6, {glyph::kEighthNote, false}},  {9, {glyph::kEighthNote, true}},
    {12, {glyph::kQuarterNote, false}},  {18, {glyph::kQuarterNote, true}}, {24, {glyph::kHalfNote, false}},
    {36, {glyph::kHalfNote, true}},      {48, {glyph::kWholeNote, false}},  {72, {glyph::kWholeNote, true}},
};

} // namespace

NoteGlyph NoteGlyphForLength(int length) {
    NoteGlyph below{glyph::kSixteenthNote, false};
    for (const LengthGlyph& entry : kLengthGlyphs) {
        if (entry.length == length) {
            return entry.glyph;
        }
        if (entry.length < length) {
            // The last shorter entry wins, which needs the rising order: 20 passes 18 and gives an
            // undotted quarter.
            below = {entry.glyph.code, false};
        }
    }
    return below;
}

int RestGlyphForNote(int noteCode) {
    if (noteCode == glyph::kWholeNote) {
        return glyph::kWholeRest;
    }
    // Note codes step by two, rest codes by one: 164 gives 4 / 2 + 74 = 76, and so does stem-down
    // 165.
    return (noteCode - glyph::kHalfNote) / 2 + glyph::kHalfRest;
}
