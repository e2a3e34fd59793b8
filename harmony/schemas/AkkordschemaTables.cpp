// The fixed chord tables of the four schemas, one row per chord, in the order that identifies them.
#include "harmony/schemas/AkkordschemaTables.h"

#include <iterator>
#include <string_view>

namespace {

// Not constexpr on purpose: reaching it while a table is evaluated stops the compilation, so a
// malformed row can never build.
void RejectRow(const char* /*reason*/) {}

/// The symbol name of a row: function_type, parallel, inter.
consteval SchemaFunktionName Fn(int functionType, int parallel, int inter) {
    // The casts are needed because braces refuse to narrow an int parameter. Read with the codes
    // StandardRenderer.cpp draws, Fn(3, 0, 3) is "D" with "Tp" as secondary function and Fn(4, 1,
    // 0) is "tP". The last member, tonicWhenPlain, stays false, so GetFunktionFields hands out the
    // three numbers as written.
    return {static_cast<uint8_t>(functionType), static_cast<uint8_t>(parallel), static_cast<uint8_t>(inter),
            false};
}

/// A secondary dominant of the subdominant that names the major tonic when it has no added tone.
consteval SchemaFunktionName FnTonicWhenPlain(int functionType, int parallel, int inter) {
    // GetFunktionFields reads the flag: for added-tone class 4 (none) it reports function_type 1
    // and inter 0, otherwise the arguments given here. The minor-mode chord "1 3+ 5 7" is thus "T"
    // when plain and the dominant of the subdominant with an added tone. The parallel value is
    // used in both cases.
    SchemaFunktionName name = Fn(functionType, parallel, inter);
    name.tonicWhenPlain = true;
    return name;
}

/// A row without a symbol name.
constexpr SchemaFunktionName kNoSymbol{};

/// The jazz name of a row: root degree, its shift in semitones, suffix and alteration text.
consteval SchemaJazzName Jazz(int base, int shift, const char* info1, const char* info2) {
    // Base counts in the scale of the mode, like the tones. It need not spell the root as slot 0
    // does: in major, "1+ 3 5+ 7 2+" carries Jazz(2, -1), the same key on the keyboard written as
    // a lowered second. Compare semitones, not spellings, when checking a row.
    return {static_cast<int8_t>(base), static_cast<int8_t>(shift), info1, info2};
}

/// Reads the tones of a chord written as degrees with alterations in slot order, for example
/// "5+ 7 2 4": a plus raises the degree by a semitone, each minus lowers it by one.
consteval AkkordschemaEintrag MakeEntry(std::string_view tones, int chordType, std::string_view name) {
    // Starts with every tone slot and name byte at zero, and the rest relies on it: slots past the
    // last tone must stay 0, and the entry's defaulted comparison looks at all slots, used or not.
    AkkordschemaEintrag entry;
    int slot = 0;
    std::size_t i = 0;
    // Each pass skips a blank or takes one degree with the signs straight after it. "1 3- 5- 7--"
    // becomes degrees 1, 3, 5, 7 with alterations 0, -1, -1, -2, and the fifth slot stays 0.
    while (i < tones.size()) {
        if (tones[i] == ' ') {
            ++i;
            continue;
        }
        // Runs before the slot is written, so a sixth tone is caught before it could go past the
        // arrays. A sign with no digit in front of it also ends here, since neither '+' nor '-'
        // lies between '1' and '7'.
        if (slot >= AkkordschemaEintrag::kMaxTones || tones[i] < '1' || tones[i] > '7') {
            RejectRow("too many tones or a degree outside 1-7");
        }
        entry.degree[slot] = static_cast<uint8_t>(tones[i++] - '0');
        int alteration = 0;
        // Signs add up, so "7--" gives -2. The loop stops at the first other character, which the
        // outer loop then reads as a blank or as the next degree.
        for (; i < tones.size() && (tones[i] == '+' || tones[i] == '-'); ++i) {
            alteration += tones[i] == '+' ? 1 : -1;
        }
        // Holds the row to the range stated for the alteration field: "4++" would give 2 and
        // "3---" would give -3, and neither compiles.
        if (alteration < -2 || alteration > 1) {
            RejectRow("alteration outside -2..+1");
        }
        entry.alteration[slot] = static_cast<int8_t>(alteration);
        ++slot;
    }
    // Slot now equals the number of tones; the upper limit of five was already enforced in the
    // loop. kHalfDiminished is the highest chord type, so adding a type after it means raising
    // this bound too.
    if (slot < 3 || chordType < 0 || chordType > AkkordschemaEintrag::kHalfDiminished) {
        RejectRow("fewer than three tones or an unknown chord type");
    }
    // The field has ten bytes, so nine characters is the longest name that still leaves room for
    // its terminating NUL. "VIIbmaj9" uses eight.
    if (name.size() >= static_cast<std::size_t>(AkkordschemaEintrag::kNameSize)) {
        RejectRow("name too long");
    }
    entry.tone_count = static_cast<uint8_t>(slot);
    entry.chord_type = static_cast<uint8_t>(chordType);
    // Writes no terminator, because the bytes after the copied characters are already NUL. GetName
    // stops at the first of them, so an empty name copies nothing and reads back as empty.
    for (std::size_t k = 0; k < name.size(); ++k) {
        entry.name[k] = name[k];
    }
    return entry;
}

// The type of the fourth argument chooses between the two overloads. Only this one has a default
// for it, so a call with three arguments, as in the Romantic table, is unambiguous and yields a
// row without a symbol name. The jazz part keeps its default, which GetFunktionFields does not
// read for schemas other than jazz.
consteval SchemaTableRow Row(std::string_view tones, int chordType, std::string_view name,
                             SchemaFunktionName funktion = kNoSymbol) {
    return {MakeEntry(tones, chordType, name), funktion, SchemaJazzName{}};
}

// Jazz rows leave the function-theory part at kNoSymbol. GetFunktionFields picks the part by
// schema number, not by looking at which one is filled, so a row built with the wrong overload
// would compile and lose its name.
consteval SchemaTableRow Row(std::string_view tones, int chordType, std::string_view name,
                             SchemaJazzName jazz) {
    return {MakeEntry(tones, chordType, name), kNoSymbol, jazz};
}

// Each row: its number, the tones in slot order (degree of the mode's scale, "+" a semitone up,
// "-" a semitone down), the chord type (0 major or dominant seventh, 1 minor or minor with sixth,
// 2 major with sixth, 3 rootless diminished, 4 major ninth, 5 dominant ninth, 6 minor ninth,
// 7 half-diminished seventh), the short name and the name the chord carries as a symbol.
// clang-format off

// Baroque (schema 0), major: 24 rows written, the first 12 in force.
constexpr SchemaTableRow kBaroqueMajor[] = {
    // row        tones         type  name        function_type, parallel, inter
    /*  0 */ Row("1 3 5",          0, "T",        Fn(1, 0, 0)),
    /*  1 */ Row("5 7 2 4",        0, "D",        Fn(3, 0, 0)),
    /*  2 */ Row("4 6 1",          0, "S",        Fn(2, 0, 0)),
    /*  3 */ Row("6 1 3",          1, "Tp",       Fn(1, 2, 0)),
    /*  4 */ Row("2 4 6",          1, "Sp",       Fn(2, 2, 0)),
    /*  5 */ Row("3 5 7",          1, "Dp",       Fn(3, 2, 0)),
    /*  6 */ Row("2 4+ 6 1",       0, "DD",       Fn(8, 0, 0)),
    /*  7 */ Row("3 5+ 7",         0, "DP",       Fn(3, 0, 3)),
    /*  8 */ Row("6 1+ 3 5",       0, "TP",       Fn(3, 0, 4)),
    /*  9 */ Row("5 7- 2",         1, "d",        Fn(6, 0, 0)),
    /* 10 */ Row("5+ 7 2 4",       3, "VTp",      Fn(3, 0, 3)),
    /* 11 */ Row("7- 2 4",         0, "SS",       Fn(7, 0, 0)),
    /* 12 */ Row("7 2+ 4+ 6",      0, "DG",       Fn(3, 0, 5)),
    /* 13 */ Row("4 6- 1 2",       1, "s",        Fn(5, 0, 0)),
    /* 14 */ Row("7 2 4+",         1, "Dg",       Fn(3, 4, 0)),
    /* 15 */ Row("1 3- 5 6",       1, "t",        Fn(4, 0, 0)),
    /* 16 */ Row("1+ 3 5 7-",      3, "VSp",      Fn(3, 0, 4)),
    /* 17 */ Row("1 3 5 7-",       0, "DS",       Fn(3, 0, 1)),
    /* 18 */ Row("6- 1 3-",        0, "tG",       Fn(4, 3, 0)),
    /* 19 */ Row("3- 5 7-",        0, "dG",       Fn(6, 3, 0)),
    /* 20 */ Row("2- 4 6-",        0, "sG",       Fn(5, 3, 0)),
    /* 21 */ Row("7- 2- 4",        1, "dp",       kNoSymbol),
    /* 22 */ Row("1+ 3 5+",        1, "",         kNoSymbol),
    /* 23 */ Row("4+ 6 1+",        1, "",         kNoSymbol),
};
// Catches an added or dropped row, but not two swapped ones, which would silently give stored
// indices other chords. Rows 12 to 23 are not idle although the count is 12: Build copies them,
// GetFunktionFields names any index within the rows, and the Romantic schema takes its symbol
// names from here, including those of its rows 12 to 17 in force.
static_assert(std::size(kBaroqueMajor) == 24);

// Baroque (schema 0), minor: 24 rows written, the first 12 in force.
constexpr SchemaTableRow kBaroqueMinor[] = {
    // row        tones         type  name        function_type, parallel, inter
    /*  0 */ Row("1 3 5",          1, "t",        Fn(4, 0, 0)),
    /*  1 */ Row("5 7+ 2 4",       0, "D",        Fn(3, 0, 0)),
    /*  2 */ Row("4 6 1",          1, "s",        Fn(5, 0, 0)),
    /*  3 */ Row("3 5 7",          0, "tP",       Fn(4, 1, 0)),
    /*  4 */ Row("7 2 4",          0, "dP",       Fn(6, 1, 0)),
    /*  5 */ Row("6 1 3",          0, "sP",       Fn(5, 1, 0)),
    /*  6 */ Row("1 3+ 5 7",       0, "T",        FnTonicWhenPlain(3, 0, 1)),
    /*  7 */ Row("5 7 2",          1, "d",        Fn(6, 0, 0)),
    /*  8 */ Row("4 6+ 1 3",       0, "S",        Fn(2, 0, 0)),
    /*  9 */ Row("2 4+ 6+",        0, "DD",       Fn(8, 0, 0)),
    /* 10 */ Row("7+ 2 4 6",       3, "Vt",       Fn(3, 0, 0)),
    /* 11 */ Row("4+ 6+ 1",        3, "Vd",       Fn(8, 0, 0)),
    /* 12 */ Row("2- 4 6",         0, "sG",       Fn(5, 3, 0)),
    /* 13 */ Row("3 5- 7",         1, "tp",       kNoSymbol),
    /* 14 */ Row("6 1- 3",         1, "sp",       kNoSymbol),
    /* 15 */ Row("7 2- 4",         1, "dp",       kNoSymbol),
    /* 16 */ Row("6+ 1 3+",        1, "Tp",       Fn(1, 2, 0)),
    /* 17 */ Row("3+ 5 7+",        1, "Dp",       Fn(3, 2, 0)),
    /* 18 */ Row("2- 4- 6",        1, "sg",       kNoSymbol),
    /* 19 */ Row("7+ 2 4+",        1, "Dg",       Fn(3, 4, 0)),
    /* 20 */ Row("4- 6 1-",        0, "",         kNoSymbol),
    /* 21 */ Row("5- 7 2-",        0, "",         kNoSymbol),
    /* 22 */ Row("1- 3 5-",        0, "",         kNoSymbol),
    /* 23 */ Row("5- 7- 2-",       1, "",         kNoSymbol),
};
// Tones are spelled against natural minor, so the dominant in row 1 needs "7+" for its leading
// tone where the major table has a plain 7. Symbol names are not unique: rows 1 and 10 both carry
// Fn(3, 0, 0), and rows 9 and 11 both Fn(8, 0, 0), the later row of each pair being the chord
// without its root. A symbol alone therefore does not lead back to one row.
static_assert(std::size(kBaroqueMinor) == 24);

// Romantic (schema 1), major: 24 rows written, the first 18 in force. Named by the Baroque
// major symbol names, which both schemas share.
constexpr SchemaTableRow kRomanticMajor[] = {
    // row        tones         type  name
    /*  0 */ Row("1 3 5",          0, "T"),
    /*  1 */ Row("5 7 2 4",        0, "D"),
    /*  2 */ Row("4 6 1 2",        2, "S"),
    /*  3 */ Row("6 1 3",          1, "Tp"),
    /*  4 */ Row("2 4 6 7",        1, "Sp"),
    /*  5 */ Row("3 5 7",          1, "Dp"),
    /*  6 */ Row("2 4+ 6 1",       0, "DD"),
    /*  7 */ Row("3 5+ 7 2",       0, "DP"),
    /*  8 */ Row("6 1+ 3 5",       0, "TP"),
    /*  9 */ Row("5 7- 2 3",       1, "d"),
    /* 10 */ Row("5+ 7 2 4",       3, "VTp"),
    /* 11 */ Row("7- 2 4",         0, "SS"),
    /* 12 */ Row("7 2+ 4+ 6",      0, "DG"),
    /* 13 */ Row("4 6- 1 2",       1, "s"),
    /* 14 */ Row("7 2 4+",         1, "Dg"),
    /* 15 */ Row("1 3- 5 6",       1, "t"),
    /* 16 */ Row("1+ 3 5 7-",      3, "VSp"),
    /* 17 */ Row("1 3 5 7-",       0, "DS"),
    /* 18 */ Row("6- 1 3-",        0, "tG"),
    /* 19 */ Row("3- 5 7-",        0, "dG"),
    /* 20 */ Row("2- 4 6-",        0, "sG"),
    /* 21 */ Row("7- 2- 4",        1, "dp"),
    /* 22 */ Row("1+ 3 5+",        1, ""),
    /* 23 */ Row("4+ 6 1+",        1, ""),
};
// Must stay parallel to kBaroqueMajor row by row, since FindSchemaNaming answers for this schema
// with that table. The tones may differ as long as the function is the same: row 2 is "4 6 1 2"
// here and "4 6 1" there, and both are "S". Row 17 gets Fn(3, 0, 1) that way. A row added here
// beyond the Baroque ones would have no symbol name.
static_assert(std::size(kRomanticMajor) == 24);

// Classical (schema 2), major: four groups of twelve chords on the rising chromatic roots
// (dominant sevenths with the tonic triad first, minor chords with sixth, major chords with sixth,
// diminished sevenths), then the dominant seventh on the tonic; all 49 rows in force.
constexpr SchemaTableRow kClassicalMajor[] = {
    // row        tones         type  name        function_type, parallel, inter
    /*  0 */ Row("1 3 5 1",        0, "T",        Fn(1, 0, 0)),
    /*  1 */ Row("2- 4 6- 1-",     0, "sG",       Fn(5, 3, 0)),
    /*  2 */ Row("2 4+ 6 1",       0, "DD",       Fn(8, 0, 0)),
    /*  3 */ Row("3- 5 7- 2-",     0, "dG",       Fn(6, 3, 0)),
    /*  4 */ Row("3 5+ 7 2",       0, "DP",       Fn(3, 0, 3)),
    /*  5 */ Row("4 6 1 3-",       0, "S",        Fn(2, 0, 0)),
    /*  6 */ Row("4+ 6+ 1+ 3",     0, "",         kNoSymbol),
    /*  7 */ Row("5 7 2 4",        0, "D",        Fn(3, 0, 0)),
    /*  8 */ Row("6- 1 3- 5-",     0, "tG",       Fn(4, 3, 0)),
    /*  9 */ Row("6 1+ 3 5",       0, "TP",       Fn(3, 0, 4)),
    /* 10 */ Row("7- 2 4 6-",      0, "SS",       Fn(7, 0, 0)),
    /* 11 */ Row("7 2+ 4+ 6",      0, "DG",       Fn(3, 0, 5)),
    /* 12 */ Row("1 3- 5 6",       1, "t",        Fn(4, 0, 0)),
    /* 13 */ Row("1+ 3 5+ 6+",     1, "",         kNoSymbol),
    /* 14 */ Row("2 4 6 7",        1, "Sp",       Fn(2, 2, 0)),
    /* 15 */ Row("3- 5- 7- 1",     1, "dg",       kNoSymbol),
    /* 16 */ Row("3 5 7 1+",       1, "Dp",       Fn(3, 2, 0)),
    /* 17 */ Row("4 6- 1 2",       1, "s",        Fn(5, 0, 0)),
    /* 18 */ Row("4+ 6 1+ 2+",     1, "",         kNoSymbol),
    /* 19 */ Row("5 7- 2 3",       1, "d",        Fn(6, 0, 0)),
    /* 20 */ Row("5+ 7 2+ 3+",     1, "",         kNoSymbol),
    /* 21 */ Row("6 1 3 4+",       1, "Tp",       Fn(1, 2, 0)),
    /* 22 */ Row("7- 2- 4 5",      1, "dp",       kNoSymbol),
    /* 23 */ Row("7 2 4+ 5+",      1, "Dg",       Fn(3, 4, 0)),
    /* 24 */ Row("1 3 5 6",        2, "T",        Fn(1, 0, 0)),
    /* 25 */ Row("2- 4 6- 7-",     2, "sG",       Fn(5, 3, 0)),
    /* 26 */ Row("2 4+ 6 7",       2, "DD",       Fn(8, 0, 0)),
    /* 27 */ Row("3- 5 7- 1",      2, "dG",       Fn(6, 3, 0)),
    /* 28 */ Row("3 5+ 7 1+",      2, "DP",       Fn(3, 0, 3)),
    /* 29 */ Row("4 6 1 2",        2, "S",        Fn(2, 0, 0)),
    /* 30 */ Row("5- 7- 2- 3-",    2, "",         kNoSymbol),
    /* 31 */ Row("5 7 2 3",        2, "D",        Fn(3, 0, 0)),
    /* 32 */ Row("6- 1 3- 4",      2, "tG",       Fn(4, 3, 0)),
    /* 33 */ Row("6 1+ 3 4+",      2, "TP",       Fn(3, 0, 4)),
    /* 34 */ Row("7- 2 4 5",       2, "SS",       Fn(7, 0, 0)),
    /* 35 */ Row("7 2+ 4+ 5+",     2, "DG",       Fn(3, 0, 5)),
    /* 36 */ Row("1 3- 5- 7--",    3, "tG",       Fn(4, 3, 0)),
    /* 37 */ Row("1+ 3 5 7-",      3, "TP",       Fn(3, 0, 4)),
    /* 38 */ Row("2 4 6- 1-",      3, "SS",       Fn(7, 0, 0)),
    /* 39 */ Row("2+ 4+ 6 1",      3, "DG",       Fn(3, 0, 5)),
    /* 40 */ Row("3 5 7- 2-",      3, "DS",       Fn(3, 0, 1)),
    /* 41 */ Row("4 6- 1- 3--",    3, "sG",       Fn(5, 3, 0)),
    /* 42 */ Row("4+ 6 1 3-",      3, "DD",       Fn(8, 0, 0)),
    /* 43 */ Row("5 7- 2- 4-",     3, "dG",       Fn(6, 3, 0)),
    /* 44 */ Row("5+ 7 2 4",       3, "DP",       Fn(3, 0, 3)),
    /* 45 */ Row("6 1 3- 5-",      3, "S",        Fn(2, 0, 0)),
    /* 46 */ Row("6+ 1+ 3 5",      3, "",         kNoSymbol),
    /* 47 */ Row("7 2 4 6-",       3, "D",        Fn(3, 0, 0)),
    /* 48 */ Row("1 3 5 7-",       0, "DS",       Fn(3, 0, 1)),
};
// Up to row 47 the index is 12 times the group plus the semitones from the tonic to slot 0: row 31
// is 24 + 7, the major chord with sixth on degree 5. In the rootless group slot 0 lies a major
// third above the missing root, so row 44, "5+ 7 2 4", belongs to root 3 and is named "DP". Row 0
// doubles its root instead of carrying a seventh, which is why the seventh chord on the tonic
// needs row 48 at the end.
static_assert(std::size(kClassicalMajor) == 49);

// Classical (schema 2), minor: the same four groups spelled against the minor scale (minor
// chords with sixth first); all 48 rows in force.
constexpr SchemaTableRow kClassicalMinor[] = {
    // row        tones         type  name        function_type, parallel, inter
    /*  0 */ Row("1 3 5 6+",       1, "t",        Fn(4, 0, 0)),
    /*  1 */ Row("2- 4- 6 7",      1, "sg",       kNoSymbol),
    /*  2 */ Row("2 4 6+ 7+",      1, "Sp",       Fn(2, 2, 0)),
    /*  3 */ Row("3 5- 7 1",       1, "tp",       kNoSymbol),
    /*  4 */ Row("3+ 5 7+ 1+",     1, "Dp",       Fn(3, 2, 0)),
    /*  5 */ Row("4 6 1 2",        1, "s",        Fn(5, 0, 0)),
    /*  6 */ Row("5- 7- 2- 3",     1, "",         kNoSymbol),
    /*  7 */ Row("5 7 2 3+",       1, "d",        Fn(6, 0, 0)),
    /*  8 */ Row("6 1- 3 4",       1, "sp",       kNoSymbol),
    /*  9 */ Row("6+ 1 3+ 4+",     1, "Tp",       Fn(1, 2, 0)),
    /* 10 */ Row("7 2- 4 5",       1, "dp",       kNoSymbol),
    /* 11 */ Row("7+ 2 4+ 5+",     1, "Dg",       Fn(3, 4, 0)),
    /* 12 */ Row("1 3+ 5 7",       0, "T",        FnTonicWhenPlain(3, 0, 1)),
    /* 13 */ Row("2- 4 6 1-",      0, "sG",       Fn(5, 3, 0)),
    /* 14 */ Row("2 4+ 6+ 1",      0, "DD",       Fn(8, 0, 0)),
    /* 15 */ Row("3 5 7 2-",       0, "tP",       Fn(4, 1, 0)),
    /* 16 */ Row("4- 6 1- 3-",     0, "",         kNoSymbol),
    /* 17 */ Row("4 6+ 1 3",       0, "S",        Fn(2, 0, 0)),
    /* 18 */ Row("5- 7 2- 4-",     0, "",         kNoSymbol),
    /* 19 */ Row("5 7+ 2 4",       0, "D",        Fn(3, 0, 0)),
    /* 20 */ Row("6 1 3 5-",       0, "sP",       Fn(5, 1, 0)),
    /* 21 */ Row("6+ 1+ 3+ 5",     0, "SG",       kNoSymbol),
    /* 22 */ Row("7 2 4 6",        0, "dP",       Fn(6, 1, 0)),
    /* 23 */ Row("1- 3 5- 7-",     0, "",         kNoSymbol),
    /* 24 */ Row("1 3+ 5 6+",      2, "T",        Fn(1, 0, 0)),
    /* 25 */ Row("2- 4 6 7",       2, "sG",       Fn(5, 3, 0)),
    /* 26 */ Row("2 4+ 6+ 7+",     2, "DD",       Fn(8, 0, 0)),
    /* 27 */ Row("3 5 7 1",        2, "tP",       Fn(4, 1, 0)),
    /* 28 */ Row("4- 6 1- 2-",     2, "",         kNoSymbol),
    /* 29 */ Row("4 6+ 1 2",       2, "S",        Fn(2, 0, 0)),
    /* 30 */ Row("5- 7 2- 3",      2, "",         kNoSymbol),
    /* 31 */ Row("5 7+ 2 3+",      2, "D",        Fn(3, 0, 0)),
    /* 32 */ Row("6 1 3 4",        2, "sP",       Fn(5, 1, 0)),
    /* 33 */ Row("6+ 1+ 3+ 4+",    2, "SG",       kNoSymbol),
    /* 34 */ Row("7 2 4 5",        2, "dP",       Fn(6, 1, 0)),
    /* 35 */ Row("1- 3 5- 6",      2, "",         kNoSymbol),
    /* 36 */ Row("1 3 5- 7-",      3, "sP",       Fn(5, 1, 0)),
    /* 37 */ Row("1+ 3+ 5 7",      3, "SG",       kNoSymbol),
    /* 38 */ Row("2 4 6 1-",       3, "dP",       Fn(6, 1, 0)),
    /* 39 */ Row("3 5- 7- 2--",    3, "",         kNoSymbol),
    /* 40 */ Row("3+ 5 7 2-",      3, "T",        Fn(3, 0, 1)),
    /* 41 */ Row("4 6 1- 3-",      3, "sG",       Fn(5, 3, 0)),
    /* 42 */ Row("4+ 6+ 1 3",      3, "DD",       Fn(8, 0, 0)),
    /* 43 */ Row("5 7 2- 4-",      3, "tP",       Fn(4, 1, 0)),
    /* 44 */ Row("6 1- 3- 5--",    3, "",         kNoSymbol),
    /* 45 */ Row("6+ 1 3 5-",      3, "S",        Fn(2, 0, 0)),
    /* 46 */ Row("7 2- 4- 6-",     3, "",         kNoSymbol),
    /* 47 */ Row("7+ 2 4 6",       3, "D",        Fn(3, 0, 0)),
};
// The index formula of the major table holds, but the first two groups are exchanged: row 7 is "D"
// in major and "d" here, where "D" is row 19. An index is therefore meaningful only together with
// its mode. Row 12 serves as both the plain major tonic and the seventh chord on it through
// FnTonicWhenPlain, so no extra row is needed. Row 40, the same dominant without its root, uses
// plain Fn and keeps inter 1 even without an added tone.
static_assert(std::size(kClassicalMinor) == 48);

// Jazz (schema 3), major: dominant ninths, major ninths, minor ninths and half-diminished
// sevenths on the rising chromatic roots; all 48 rows in force.
constexpr SchemaTableRow kJazzMajor[] = {
    // row        tones         type  name        jazz_base, shift, suffix, alterations
    /*  0 */ Row("1 3 5 7- 2",     5, "I9",       Jazz(1, 0, "", "")),
    /*  1 */ Row("2- 4 6- 1- 3-",  5, "IIb9",     Jazz(2, -1, "", "")),
    /*  2 */ Row("2 4+ 6 1 3",     5, "II9",      Jazz(2, 0, "", "")),
    /*  3 */ Row("3- 5 7- 2- 4",   5, "IIIb9",    Jazz(3, -1, "", "")),
    /*  4 */ Row("3 5+ 7 2 4+",    5, "III9",     Jazz(3, 0, "", "")),
    /*  5 */ Row("4 6 1 3- 5",     5, "IV9",      Jazz(4, 0, "", "")),
    /*  6 */ Row("4+ 6+ 1+ 3 5+",  5, "IV#9",     Jazz(4, 1, "", "")),
    /*  7 */ Row("5 7 2 4 6",      5, "V9",       Jazz(5, 0, "", "")),
    /*  8 */ Row("6- 1 3- 5- 7-",  5, "VIb9",     Jazz(6, -1, "", "")),
    /*  9 */ Row("6 1+ 3 5 7",     5, "VI9",      Jazz(6, 0, "", "")),
    /* 10 */ Row("7- 2 4 6- 1",    5, "VIIb9",    Jazz(7, -1, "", "")),
    /* 11 */ Row("7 2+ 4+ 6 1+",   5, "VII9",     Jazz(7, 0, "", "")),
    /* 12 */ Row("1 3 5 7 2",      4, "Imaj9",    Jazz(1, 0, "maj", "")),
    /* 13 */ Row("2- 4 6- 1 3-",   4, "IIbmaj9",  Jazz(2, -1, "maj", "")),
    /* 14 */ Row("2 4+ 6 1+ 3",    4, "IImaj9",   Jazz(2, 0, "maj", "")),
    /* 15 */ Row("3- 5 7- 2 4",    4, "IIIbmaj9", Jazz(3, -1, "maj", "")),
    /* 16 */ Row("3 5+ 7 2+ 4+",   4, "IIImaj9",  Jazz(3, 0, "maj", "")),
    /* 17 */ Row("4 6 1 3 5",      4, "IVmaj9",   Jazz(4, 0, "maj", "")),
    /* 18 */ Row("5- 7- 2- 4 6-",  4, "Vbmaj9",   Jazz(4, 1, "maj", "")),
    /* 19 */ Row("5 7 2 4+ 6",     4, "Vmaj9",    Jazz(5, 0, "maj", "")),
    /* 20 */ Row("6- 1 3- 5 7-",   4, "VIbmaj9",  Jazz(6, -1, "maj", "")),
    /* 21 */ Row("6 1+ 3 5+ 7",    4, "VImaj9",   Jazz(6, 0, "maj", "")),
    /* 22 */ Row("7- 2 4 6 1",     4, "VIIbmaj9", Jazz(7, -1, "maj", "")),
    /* 23 */ Row("7 2+ 4+ 6+ 1+",  4, "VIImaj9",  Jazz(7, 0, "maj", "")),
    /* 24 */ Row("1 3- 5 7- 2",    6, "Im9",      Jazz(1, 0, "m", "")),
    /* 25 */ Row("1+ 3 5+ 7 2+",   6, "I#m9",     Jazz(2, -1, "m", "")),
    /* 26 */ Row("2 4 6 1 3",      6, "IIm9",     Jazz(2, 0, "m", "")),
    /* 27 */ Row("3- 5- 7- 2- 4",  6, "IIIbm9",   Jazz(3, -1, "m", "")),
    /* 28 */ Row("3 5 7 2 4+",     6, "IIIm9",    Jazz(3, 0, "m", "")),
    /* 29 */ Row("4 6- 1 3- 5",    6, "IVm9",     Jazz(4, 0, "m", "")),
    /* 30 */ Row("4+ 6 1+ 3 5+",   6, "IV#m9",    Jazz(4, 1, "m", "")),
    /* 31 */ Row("5 7- 2 4 6",     6, "Vm9",      Jazz(5, 0, "m", "")),
    /* 32 */ Row("5+ 7 2+ 4+ 6+",  6, "V#m9",     Jazz(6, -1, "m", "")),
    /* 33 */ Row("6 1 3 5 7",      6, "VIm9",     Jazz(6, 0, "m", "")),
    /* 34 */ Row("7- 2- 4 6- 1",   6, "VIIbm9",   Jazz(7, -1, "m", "")),
    /* 35 */ Row("7 2 4+ 6 1+",    6, "VIIm9",    Jazz(7, 0, "m", "")),
    /* 36 */ Row("1 3- 5- 7-",     7, "Im7b5",    Jazz(1, 0, "m7", "b5")),
    /* 37 */ Row("1+ 3 5 7",       7, "I#m7b5",   Jazz(2, -1, "m7", "b5")),
    /* 38 */ Row("2 4 6- 1",       7, "IIm7b5",   Jazz(2, 0, "m7", "b5")),
    /* 39 */ Row("2+ 4+ 6 1+",     7, "II#m7b5",  Jazz(3, -1, "m7", "b5")),
    /* 40 */ Row("3 5 7- 2",       7, "IIIm7b5",  Jazz(3, 0, "m7", "b5")),
    /* 41 */ Row("4 6- 1- 3-",     7, "IVm7b5",   Jazz(4, 0, "m7", "b5")),
    /* 42 */ Row("4+ 6 1 3",       7, "IV#m7b5",  Jazz(4, 1, "m7", "b5")),
    /* 43 */ Row("5 7- 2- 4",      7, "Vm7b5",    Jazz(5, 0, "m7", "b5")),
    /* 44 */ Row("5+ 7 2 4+",      7, "V#m7b5",   Jazz(6, -1, "m7", "b5")),
    /* 45 */ Row("6 1 3- 5",       7, "VIm7b5",   Jazz(6, 0, "m7", "b5")),
    /* 46 */ Row("6+ 1+ 3 5+",     7, "VI#m7b5",  Jazz(7, -1, "m7", "b5")),
    /* 47 */ Row("7 2 4 6",        7, "VIIm7b5",  Jazz(7, 0, "m7", "b5")),
};
// Group and root follow from the index as in the classical tables: row 31 is 24 + 7, the minor
// ninth on degree 5. The suffix is the same throughout a group: empty, "maj", "m", then "m7" with
// "b5". The first three groups fill all five slots, with the ninth in slot 4, while the
// half-diminished rows have four tones. Row 18 is spelled from "5-" but named Jazz(4, 1), the same
// pitch as a raised fourth.
static_assert(std::size(kJazzMajor) == 48);

// Jazz (schema 3), minor: the same groups spelled against the minor scale; rows 11, 23, 35 and
// 47 hold the chords on the lowered tonic or the raised seventh. All 48 rows in force.
constexpr SchemaTableRow kJazzMinor[] = {
    // row        tones         type  name        jazz_base, shift, suffix, alterations
    /*  0 */ Row("1 3+ 5 7 2",     5, "I9",       Jazz(1, 0, "", "")),
    /*  1 */ Row("2- 4 6 1- 3",    5, "IIb9",     Jazz(2, -1, "", "")),
    /*  2 */ Row("2 4+ 6+ 1 3+",   5, "II9",      Jazz(2, 0, "", "")),
    /*  3 */ Row("3 5 7 2- 4",     5, "III9",     Jazz(3, 0, "", "")),
    /*  4 */ Row("4- 6 1- 3- 5-",  5, "IVb9",     Jazz(4, -1, "", "")),
    /*  5 */ Row("4 6+ 1 3 5",     5, "IV9",      Jazz(4, 0, "", "")),
    /*  6 */ Row("5- 7 2- 4- 6",   5, "Vb9",      Jazz(5, -1, "", "")),
    /*  7 */ Row("5 7+ 2 4 6+",    5, "V9",       Jazz(5, 0, "", "")),
    /*  8 */ Row("6 1 3 5- 7",     5, "VI9",      Jazz(6, 0, "", "")),
    /*  9 */ Row("6+ 1+ 3+ 5 7+",  5, "VI#9",     Jazz(6, 1, "", "")),
    /* 10 */ Row("7 2 4 6 1",      5, "VII9",     Jazz(7, 0, "", "")),
    /* 11 */ Row("1- 3 5- 7- 2-",  5, "Ib9",      Jazz(1, -1, "", "")),
    /* 12 */ Row("1 3+ 5 7+ 2",    4, "Imaj9",    Jazz(1, 0, "maj", "")),
    /* 13 */ Row("2- 4 6 1 3",     4, "IIbmaj9",  Jazz(2, -1, "maj", "")),
    /* 14 */ Row("2 4+ 6+ 1+ 3+",  4, "IImaj9",   Jazz(2, 0, "maj", "")),
    /* 15 */ Row("3 5 7 2 4",      4, "IIImaj9",  Jazz(3, 0, "maj", "")),
    /* 16 */ Row("4- 6 1- 3 5-",   4, "IVbmaj9",  Jazz(4, -1, "maj", "")),
    /* 17 */ Row("4 6+ 1 3+ 5",    4, "IVmaj9",   Jazz(4, 0, "maj", "")),
    /* 18 */ Row("5- 7 2- 4 6",    4, "Vbmaj9",   Jazz(5, -1, "maj", "")),
    /* 19 */ Row("5 7+ 2 4+ 6+",   4, "Vmaj9",    Jazz(5, 0, "maj", "")),
    /* 20 */ Row("6 1 3 5 7",      4, "VImaj9",   Jazz(6, 0, "maj", "")),
    /* 21 */ Row("7- 2- 4- 6 1-",  4, "Vbmaj9",   Jazz(6, 1, "maj", "")),
    /* 22 */ Row("7 2 4 6+ 1",     4, "VIImaj9",  Jazz(7, 0, "maj", "")),
    /* 23 */ Row("1- 3 5- 7 2-",   4, "Ibmaj9",   Jazz(1, -1, "maj", "")),
    /* 24 */ Row("1 3 5 7 2",      6, "Im9",      Jazz(1, 0, "m", "")),
    /* 25 */ Row("2- 4- 6 1- 3",   6, "IIbm9",    Jazz(2, -1, "m", "")),
    /* 26 */ Row("2 4 6+ 1 3+",    6, "IIm9",     Jazz(2, 0, "m", "")),
    /* 27 */ Row("3 5- 7 2- 4",    6, "IIIm9",    Jazz(3, 0, "m", "")),
    /* 28 */ Row("3+ 5 7+ 2 4+",   6, "III#m9",   Jazz(4, -1, "m", "")),
    /* 29 */ Row("4 6 1 3 5",      6, "IVm9",     Jazz(4, 0, "m", "")),
    /* 30 */ Row("5- 7- 2- 4- 6",  6, "Vbm9",     Jazz(5, -1, "m", "")),
    /* 31 */ Row("5 7 2 4 6+",     6, "Vm9",      Jazz(5, 0, "m", "")),
    /* 32 */ Row("6 1- 3 5- 7",    6, "VIm9",     Jazz(6, 0, "m", "")),
    /* 33 */ Row("6+ 1 3+ 5 7+",   6, "VI#m9",    Jazz(6, 1, "m", "")),
    /* 34 */ Row("7 2- 4 6 1",     6, "VIIm9",    Jazz(7, 0, "m", "")),
    /* 35 */ Row("7+ 2 4+ 6+ 1+",  6, "VII#m9",   Jazz(1, -1, "m", "")),
    /* 36 */ Row("1 3 5- 7",       7, "Im7b5",    Jazz(1, 0, "m7", "b5")),
    /* 37 */ Row("1+ 3+ 5 7+",     7, "I#m7b5",   Jazz(2, -1, "m7", "b5")),
    /* 38 */ Row("2 4 6 1",        7, "IIm7b5",   Jazz(2, 0, "m7", "b5")),
    /* 39 */ Row("3 5- 7- 2-",     7, "IIIm7b5",  Jazz(3, 0, "m7", "b5")),
    /* 40 */ Row("3+ 5 7 2",       7, "III#m7b5", Jazz(4, -1, "m7", "b5")),
    /* 41 */ Row("4 6 1- 3",       7, "IVm7b5",   Jazz(4, 0, "m7", "b5")),
    /* 42 */ Row("4+ 6+ 1 3+",     7, "IV#m7b5",  Jazz(5, -1, "m7", "b5")),
    /* 43 */ Row("5 7 2- 4",       7, "Vm7b5",    Jazz(5, 0, "m7", "b5")),
    /* 44 */ Row("6 1- 3- 5-",     7, "VIm7b5",   Jazz(6, 0, "m7", "b5")),
    /* 45 */ Row("6+ 1 3 5",       7, "VI#m7b5",  Jazz(6, 1, "m7", "b5")),
    /* 46 */ Row("7 2- 4- 6",      7, "VIIm7b5",  Jazz(7, 0, "m7", "b5")),
    /* 47 */ Row("7+ 2 4 6+",      7, "VII#m7b5", Jazz(1, -1, "m7", "b5")),
};
// Unlike the classical pair, both jazz tables keep the same group order, so a given row has the
// same root step above the tonic and the same chord type in either mode. Row 38 is "2 4 6- 1" in
// major and "2 4 6 1" here, because degree 6 is already low in minor. Only the spelling and the
// names differ: row 35 is "VIIm9" there and "VII#m9" here, with the symbol root written as a
// lowered tonic.
static_assert(std::size(kJazzMinor) == 48);

// clang-format on

// Indexed by schema, then by mode (major, minor). Romantic has no minor table.
constexpr SchemaTable kTables[4][2] = {
    {{kBaroqueMajor, 12}, {kBaroqueMinor, 12}},
    {{kRomanticMajor, 18}, {{}, 0}},
    {{kClassicalMajor, 49}, {kClassicalMinor, 48}},
    {{kJazzMajor, 48}, {kJazzMinor, 48}},
};

// Build relies on this check: it limits the rows it copies to the 60 of the inventory but takes
// the count over as it stands, so a larger count would put unfilled rows in force.
constexpr bool CountsFitRows() {
    for (const auto& schema : kTables) {
        for (const SchemaTable& table : schema) {
            // The negative test comes first because the cast would turn a negative count into a
            // huge unsigned number. Rows beyond the count are allowed, as in the Baroque tables
            // with 12 of 24, and the empty Romantic minor entry passes with 0 of 0.
            if (table.count < 0 || static_cast<std::size_t>(table.count) > table.rows.size() ||
                table.rows.size() > static_cast<std::size_t>(Akkordschema::kRowCount)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(CountsFitRows());

} // namespace

const SchemaTable* FindSchemaTable(int schema, bool minor) {
    // The schema number is tested at both ends before it is used as an index. The cast keeps the
    // comparison signed.
    if (schema < 0 || schema >= static_cast<int>(std::size(kTables))) {
        return nullptr;
    }
    const SchemaTable& table = kTables[schema][minor ? 1 : 0];
    // An entry without rows is reported like an unknown schema, so callers need only one null
    // test; Build then leaves its inventory empty. A non-null result points into the constant
    // tables, stays valid for the whole program and must not be freed.
    return table.rows.empty() ? nullptr : &table;
}

const SchemaTable* FindSchemaNaming(int schema, bool minor) {
    // Romantic rows carry no symbol names, so Baroque answers for them in both modes. The two
    // lookups therefore differ for Romantic in minor: FindSchemaTable returns null, while this
    // returns the Baroque minor table. The other schemas get the same table from both.
    return FindSchemaTable(schema == Akkordschema::kRomantic ? Akkordschema::kBaroque : schema, minor);
}
