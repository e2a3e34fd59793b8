// Roman numerals and chord degrees: the conversions to and from function theory, their tables round
// trip, the special numerals and figures, and bad input.
#include "harmony/displaymodes/DisplayModeTables.h"
#include "harmony/displaymodes/RomanConversion.h"
#include "harmony/displaymodes/StufenConversion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

// Readable failure messages for the field sets.
std::ostream& operator<<(std::ostream& out, const AddedTone& tone) {
    return out << tone.number << "/" << tone.alteration;
}

// These stream operators stay outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup, which would not look in there. The AddedTone operator has to come
// before this one, which prints added1 and added2 through it.
std::ostream& operator<<(std::ostream& out, const RomanFields& r) {
    return out << "{degree " << r.degree << " root " << r.rootAlteration << " third " << r.thirdAlteration
               << " inversion " << r.inversion << " added " << r.added1 << " " << r.added2 << " shortened "
               << r.shortened << "}";
}

std::ostream& operator<<(std::ostream& out, const StufenFields& s) {
    return out << "{degree " << s.degree << " third " << s.thirdAlteration << " figures " << s.figures[0]
               << " " << s.figures[1] << " " << s.figures[2] << "}";
}

// The fields are single bytes, and a uint8_t sent to a stream prints as a character, so int{}
// turns each one into a number first.
std::ostream& operator<<(std::ostream& out, const FunktionFields& f) {
    return out << "{" << int{f.function_type} << " " << int{f.parallel} << " " << int{f.inter} << " bass "
               << int{f.bass} << " z1 " << int{f.z1} << "/" << int{f.alt1} << " z2 " << int{f.z2} << "/"
               << int{f.alt2} << " shortened " << int{f.shortened} << "}";
}

namespace {

constexpr bool kMajor = false;
constexpr bool kMinor = true;

// Function types and relatives, as the symbols code them.
constexpr int T = 1, S = 2, D = 3, t = 4, s = 5, d = 6, SS = 7, DD = 8;
// These are values for the parallel field, while the line above holds values for function_type.
// The sets overlap: 1 is T in one field and P in the other, so the argument position in Fn decides
// the meaning.
constexpr int P = 1, p = 2, G = 3;

// Alterations count 0 for lowered, 1 for natural and 2 for raised, so an absent added tone is
// written 0/1. A lone added tone usually goes in the second place: D7 is Fn(D, 0, 0, 0, 0, 1, 7,
// 1), with z1 empty and z2 holding the seventh.
FunktionFields Fn(int type, int parallel = 0, int inter = 0, int bass = 0, int z1 = 0, int alt1 = 1,
                  int z2 = 0, int alt2 = 1, int shortened = 0) {
    FunktionFields f;
    // The casts keep values from 0 to 255 as they are, which lets the tests pass 66 and 255 as
    // stored bytes. A negative argument would wrap, -1 becoming 255.
    f.function_type = static_cast<uint8_t>(type);
    f.parallel = static_cast<uint8_t>(parallel);
    f.inter = static_cast<uint8_t>(inter);
    f.bass = static_cast<uint8_t>(bass);
    f.z1 = static_cast<uint8_t>(z1);
    f.alt1 = static_cast<uint8_t>(alt1);
    f.z2 = static_cast<uint8_t>(z2);
    f.alt2 = static_cast<uint8_t>(alt2);
    f.shortened = static_cast<uint8_t>(shortened);
    return f;
}

// Root and third are counted against the key, with 1 as the key's own tone. Among the inversions,
// 2 puts the third in the bass, 3 the fifth, 4 the seventh and 5 the ninth, while 0 names no
// particular bass tone.
RomanFields Rn(int degree, int root = 1, int third = 1, int inversion = 0, AddedTone added1 = {},
               AddedTone added2 = {}, int shortened = 0) {
    return RomanFields{degree, root, third, inversion, added1, added2, shortened};
}

// Figures are given from top to bottom and land in figures[0] to figures[2]. A single figure
// belongs at the bottom, so V7 is St(5, 1, {}, {}, {7, 1}).
StufenFields St(int degree, int third, AddedTone top, AddedTone middle, AddedTone bottom) {
    return StufenFields{degree, third, {top, middle, bottom}};
}

// Turns the converter's output parameter into a return value for use inside EXPECT_EQ. The result
// starts from a default FunktionFields, so fields the converter leaves alone take part in the
// comparison with their default values.
FunktionFields ToFunktion(bool minor, const RomanFields& roman) {
    FunktionFields f;
    RomanToFunktion(minor, roman, f);
    return f;
}

RomanFields ToRoman(bool minor, const FunktionFields& f) {
    RomanFields roman;
    FunktionToRoman(minor, f, roman);
    return roman;
}

// The overload is chosen by the type of the second argument: Rn(...) reaches the Roman converter
// and St(...) this one.
FunktionFields ToFunktion(bool minor, const StufenFields& stufen) {
    FunktionFields f;
    StufenToFunktion(minor, stufen, f);
    return f;
}

StufenFields ToStufen(bool minor, const FunktionFields& f) {
    StufenFields stufen;
    FunktionToStufen(minor, f, stufen);
    return stufen;
}

// ---- Roman numerals ----

TEST(RomanNumerals, EveryNumeralOfTheTableRoundTripsAsTriadAndSeventhChord) {
    // Major yields 7 degrees by 3 thirds as triads plus 7 seventh chords, 28 chords; minor loses
    // the seventh on degree 2 and has 27. With four inversions each, 220 numerals are checked.
    for (const bool minor : {kMajor, kMinor}) {
        for (int degree = 1; degree <= 7; ++degree) {
            for (int third = 0; third <= 2; ++third) {
                for (const AddedTone seventh : {AddedTone{}, AddedTone{7, 1}}) {
                    // A seventh needs a free added place: ii in minor fills both with its diminished
                    // third and fifth, and an altered third often takes one.
                    if (seventh.IsSet() && (third != 1 || (minor && degree == 2))) {
                        continue;
                    }
                    for (const int inversion : {0, 2, 3, 4}) {
                        // The seventh goes into the second added place and the first stays empty.
                        // Inversion 4 is also tried on triads, so that number has to survive the
                        // trip even when no seventh is written.
                        const RomanFields roman = Rn(degree, 1, third, inversion, {}, seventh);
                        const FunktionFields f = ToFunktion(minor, roman);
                        SCOPED_TRACE(testing::Message() << "minor " << minor << " " << roman << " -> " << f);
                        // A refused numeral comes back as the empty symbol with type 0. Checking
                        // this apart from the round trip separates a refusal from a chord that was
                        // converted wrongly.
                        EXPECT_NE(f.function_type, 0);
                        EXPECT_EQ(ToRoman(minor, f), roman);
                    }
                }
            }
        }
    }
}

// A row is checked in both directions, so it may only hold a pair in which the function leads back
// to the very same numeral. One-way readings belong in FunktionCase.
struct NumeralCase {
    const char* name;
    bool minor;
    RomanFields roman;
    FunktionFields funktion;
};

// Numerals read as function theory, in C major and C minor; each reads back as the same numeral.
const NumeralCase kNumerals[] = {
    {"I", kMajor, Rn(1), Fn(T)},
    {"ii", kMajor, Rn(2, 1, 1), Fn(S, p)},
    {"iii", kMajor, Rn(3), Fn(D, p)},
    {"IV", kMajor, Rn(4), Fn(S)},
    {"V7", kMajor, Rn(5, 1, 1, 0, {}, {7, 1}), Fn(D, 0, 0, 0, 0, 1, 7, 1)},
    {"vi", kMajor, Rn(6), Fn(T, p)},
    {"II with raised third", kMajor, Rn(2, 1, 2), Fn(DD)},
    {"flat VII", kMajor, Rn(7, 0), Fn(SS)},
    {"I with flat 7", kMajor, Rn(1, 1, 1, 0, {}, {7, 0}), Fn(D, 0, 1, 0, 0, 1, 7, 1)},
    {"i", kMinor, Rn(1), Fn(t)},
    {"I with raised third", kMinor, Rn(1, 1, 2), Fn(T)},
    {"ii with diminished fifth", kMinor, Rn(2), Fn(DD, 0, 0, 0, 5, 0, 3, 0)},
    {"III", kMinor, Rn(3), Fn(t, P)},
    {"iv", kMinor, Rn(4), Fn(s)},
    {"V", kMinor, Rn(5), Fn(D)},
    {"v", kMinor, Rn(5, 1, 0), Fn(d)},
    {"VI", kMinor, Rn(6), Fn(s, P)},
    {"VII", kMinor, Rn(7), Fn(d, P)},
};

TEST(RomanNumerals, NumeralsReadAsTheirFunctions) {
    for (const NumeralCase& c : kNumerals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToFunktion(c.minor, c.roman), c.funktion);
        EXPECT_EQ(ToRoman(c.minor, c.funktion), c.roman);
    }
}

// These rows run from function to numeral only, because several functions may share one numeral: s
// with added 15 and s with 6/0 both give Rn(2, 0, 1, 2), so the way back could not restore both.
struct FunktionCase {
    const char* name;
    bool minor;
    FunktionFields funktion;
    RomanFields roman;
};

// The shortened rows follow from leaving out the root. G-B-D-F without G is B-D-F, degree 7, and D
// in the bass is its third, hence inversion 2. In C minor the key's seventh degree is B flat, so B
// needs root alteration 2. Type 66 passes through as degree 66, which is also the answer for type
// 9 and for a parallel value of 5.
const FunktionCase kFunctions[] = {
    {"empty symbol", kMajor, Fn(0), Rn(0)},
    {"not convertible", kMajor, Fn(66), Rn(66)},
    {"shortened D7 over its fifth is VII b", kMajor, Fn(D, 0, 0, 5, 0, 1, 7, 1, 1), Rn(7, 1, 1, 2)},
    {"shortened D7 in minor has a raised root", kMinor, Fn(D, 0, 0, 0, 0, 1, 7, 1, 1), Rn(7, 2, 1)},
    {"shortened D9 is VII with a seventh", kMajor, Fn(D, 0, 0, 0, 9, 1, 7, 1, 1), Rn(7, 1, 1, 0, {}, {7, 1})},
    {"Neapolitan sixth", kMajor, Fn(s, 0, 0, 0, 0, 1, 15, 1), Rn(2, 0, 1, 2)},
    {"Neapolitan over its third", kMajor, Fn(s, 0, 0, 3, 0, 1, 15, 1), Rn(2, 0, 1, 3)},
    {"Neapolitan in root position", kMinor, Fn(s, 0, 0, 5, 15, 1, 0, 1), Rn(2, 0, 1, 1)},
    {"s with a lowered sixth is the Neapolitan", kMajor, Fn(s, 0, 0, 0, 6, 0, 0, 1), Rn(2, 0, 1, 2)},
    {"added octave", kMajor, Fn(T, 0, 0, 0, 0, 1, 8, 1), Rn(1, 1, 1, 0, {}, {8, 1})},
    {"D in minor keeps its major third", kMinor, Fn(D), Rn(5)},
    {"D9 over the seventh", kMajor, Fn(D, 0, 0, 7, 9, 1, 7, 1), Rn(5, 1, 1, 4, {9, 1}, {7, 1})},
    {"T with a raised fifth", kMajor, Fn(T, 0, 0, 0, 0, 1, 5, 2), Rn(1, 1, 1, 0, {}, {5, 2})},
    {"suspended fourth keeps the third natural", kMajor, Fn(D, 0, 0, 0, 0, 1, 4, 1),
     Rn(5, 1, 1, 0, {}, {4, 1})},
    {"DD7 over the third", kMajor, Fn(DD, 0, 0, 3, 0, 1, 7, 1), Rn(2, 1, 2, 2, {}, {7, 1})},
    {"secondary function above 5 counts as none", kMajor, Fn(D, 0, 9), Rn(5)},
    {"unknown function type", kMajor, Fn(9), Rn(66)},
    {"relative outside the table", kMajor, Fn(T, 5), Rn(66)},
};

TEST(RomanNumerals, FunctionsReadAsNumerals) {
    for (const FunktionCase& c : kFunctions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToRoman(c.minor, c.funktion), c.roman);
    }
}

TEST(RomanNumerals, FlatRootsInMajorAreRelativesOfTheMinorFunctions) {
    // The flat root alone leaves the fifth on the key's tone, a semitone above the chord's own.
    EXPECT_EQ(ToFunktion(kMajor, Rn(3, 0)), Fn(t, P, 0, 0, 0, 1, 5, 2));
    // The key's fifth above A flat is E, while sP is A flat-C-E flat. The numeral names no fifth
    // of its own, so the function has to carry 5/2 to keep the E.
    EXPECT_EQ(ToFunktion(kMajor, Rn(6, 0)), Fn(s, P, 0, 0, 0, 1, 5, 2));
    EXPECT_EQ(ToFunktion(kMajor, Rn(2, 0)), Fn(s, G, 0, 0, 0, 1, 5, 2));
    // From the function side the chord has its own fifth. For E flat-G-B flat the key would supply
    // B, so the numeral must spell out 5/0; without it the chord would be read with a raised
    // fifth.
    EXPECT_EQ(ToRoman(kMajor, Fn(t, P)), Rn(3, 0, 1, 0, {}, {5, 0}));
    EXPECT_EQ(ToRoman(kMajor, Fn(s, P)), Rn(6, 0, 1, 0, {}, {5, 0}));
    EXPECT_EQ(ToRoman(kMajor, Fn(s, G)), Rn(2, 0, 1, 0, {}, {5, 0}));
    // A written fifth is always kept as an added tone.
    EXPECT_EQ(ToFunktion(kMajor, Rn(3, 0, 1, 0, {}, {5, 0})), Fn(t, P, 0, 0, 0, 1, 5, 1));
    // SS counts its intervals in the key's own scale, so the key's seventh above its root is natural.
    EXPECT_EQ(ToFunktion(kMajor, Rn(7, 0, 1, 0, {}, {7, 1})), Fn(SS, 0, 0, 0, 0, 1, 7, 1));
}

TEST(RomanNumerals, LeadingToneChordIsTheShortenedDominant) {
    // B-D-F is G-B-D-F without its root, so the plain numeral gains a seventh and the shortened
    // flag.
    EXPECT_EQ(ToFunktion(kMajor, Rn(7)), Fn(D, 0, 0, 0, 0, 1, 7, 1, 1));
    // Inversion 2 puts D, the third of B-D-F, in the bass. Counted from the missing G that tone is
    // the fifth, so bass becomes 5.
    EXPECT_EQ(ToFunktion(kMajor, Rn(7, 1, 1, 2)), Fn(D, 0, 0, 5, 0, 1, 7, 1, 1));
    // A seventh above the leading tone is the dominant's ninth.
    EXPECT_EQ(ToFunktion(kMajor, Rn(7, 1, 1, 0, {7, 1})), Fn(D, 0, 0, 0, 9, 1, 7, 1, 1));
    // Shortened or with two added tones it is the dominant of Dp.
    EXPECT_EQ(ToFunktion(kMajor, Rn(7, 1, 1, 0, {}, {}, 1)).inter, 5);
}

TEST(RomanNumerals, NeapolitanNumerals) {
    // In D flat-F-A flat the third, F, is the root of s. Inversion 2 therefore leaves bass at 0,
    // while inversion 3 puts A flat below, the third of s, and gives bass 3.
    EXPECT_EQ(ToFunktion(kMajor, Rn(2, 0, 1, 2)), Fn(s, 0, 0, 0, 0, 1, 15, 1));
    EXPECT_EQ(ToFunktion(kMinor, Rn(2, 0, 1, 3)), Fn(s, 0, 0, 3, 0, 1, 15, 1));
    // In root position the flat II is sG, with the key's fifth.
    EXPECT_EQ(ToFunktion(kMajor, Rn(2, 0, 1, 0)).parallel, G);
}

TEST(RomanNumerals, DegreeFiveIsReadInMajorInBothModes) {
    for (const bool minor : {kMajor, kMinor}) {
        EXPECT_EQ(ToFunktion(minor, Rn(5)), Fn(D));
        // The ninth stays at 9/1 in minor as well, and it keeps its place: a tone in added2
        // arrives in z2 with z1 left empty.
        EXPECT_EQ(ToFunktion(minor, Rn(5, 1, 1, 0, {}, {9, 1})), Fn(D, 0, 0, 0, 0, 1, 9, 1));
    }
}

// An added 4 stands in for the third, a 6 for the fifth and an 8 for the seventh. An inversion
// that asks for one of those places must report the tone that is really there, so V with 4/1 in
// inversion 2 has bass 4 and not 3.
TEST(RomanNumerals, InversionsTakeTheAddedToneOfTheirPlace) {
    EXPECT_EQ(ToFunktion(kMajor, Rn(5, 1, 1, 2, {}, {4, 1})).bass, 4);
    EXPECT_EQ(ToFunktion(kMajor, Rn(1, 1, 1, 3, {}, {6, 1})).bass, 6);
    EXPECT_EQ(ToFunktion(kMajor, Rn(1, 1, 1, 4, {}, {8, 1})).bass, 8);
    EXPECT_EQ(ToFunktion(kMajor, Rn(5, 1, 1, 5, {9, 1}, {7, 1})).bass, 9);
}

// The accepted ranges are degree 1 to 7, root and third 0 to 2, and inversion 0 to 5; the values
// here mostly lie just outside. The last row keeps the flat II, which has readings of its own,
// from slipping past the inversion check. Degree 66 gives the empty symbol too, although type 66
// does convert to degree 66.
TEST(RomanNumerals, NumeralsOutsideTheirRangesGiveTheEmptySymbol) {
    const RomanFields bad[] = {Rn(0),          Rn(8),           Rn(-1),         Rn(66),
                               Rn(1, 3),       Rn(1, -1),       Rn(1, 1, 3),    Rn(1, 1, -2),
                               Rn(1, 1, 1, 6), Rn(1, 1, 1, -1), Rn(2, 0, 1, 99)};
    for (const bool minor : {kMajor, kMinor}) {
        for (const RomanFields& roman : bad) {
            SCOPED_TRACE(testing::Message() << roman);
            EXPECT_EQ(ToFunktion(minor, roman), FunktionFields{});
        }
    }
}

// The loops try 72576 numerals, among them tones such as -4/7. Identity is not asked for, since
// odd combinations may come back in another spelling; the test asks that a numeral within the
// ranges finds a real function and that this leads to a real degree.
TEST(RomanNumerals, EveryNumeralConvertsToAFunctionAndBack) {
    const AddedTone tones[] = {{},     {1, 0}, {2, 1}, {3, 2}, {4, 1},  {5, 0},
                               {6, 1}, {7, 2}, {8, 1}, {9, 0}, {12, 1}, {-4, 7}};
    for (const bool minor : {kMajor, kMinor}) {
        for (int degree = 1; degree <= 7; ++degree) {
            for (int root = 0; root <= 2; ++root) {
                for (int third = 0; third <= 2; ++third) {
                    for (int inversion = 0; inversion <= 5; ++inversion) {
                        for (const AddedTone& upper : tones) {
                            // The four picks are no tone, 5/0, 7/2 and -4/7. They are chosen by
                            // index, so inserting an entry in the middle of tones changes which
                            // ones are used.
                            for (const AddedTone& lower : {tones[0], tones[5], tones[7], tones[11]}) {
                                for (int shortened = 0; shortened <= 1; ++shortened) {
                                    const RomanFields roman{degree, root,  third,    inversion,
                                                            upper,  lower, shortened};
                                    const FunktionFields f = ToFunktion(minor, roman);
                                    // The lower bound rules out the empty symbol and the upper
                                    // bound rules out 66. ASSERT stops at the first failure, which
                                    // keeps one mistake from printing thousands of messages.
                                    ASSERT_GE(f.function_type, 1) << roman;
                                    ASSERT_LE(f.function_type, DD) << roman;
                                    const RomanFields back = ToRoman(minor, f);
                                    ASSERT_GE(back.degree, 1) << roman;
                                    ASSERT_LE(back.degree, 7) << roman;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// Stored symbols may hold unexpected bytes, so valid codes are mixed with 9, 66 and 255 in most
// fields. The last argument, z % 2, switches the shortened flag on for odd tones and so covers
// both settings without another loop.
TEST(RomanNumerals, AnyStoredBytesConvertWithoutFault) {
    const int types[] = {0, T, S, D, t, s, d, SS, DD, 9, 66, 255};
    const int tones[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 255};
    for (const bool minor : {kMajor, kMinor}) {
        for (const int type : types) {
            for (int parallel = 0; parallel <= 5; ++parallel) {
                for (const int inter : {0, 1, 3, 5, 6, 255}) {
                    for (const int bass : {0, 3, 5, 9, 255}) {
                        for (const int z : tones) {
                            for (const int alt : {0, 1, 2, 255}) {
                                const RomanFields roman =
                                    ToRoman(minor, Fn(type, parallel, inter, bass, z, alt, 7, 1, z % 2));
                                ASSERT_TRUE(roman.degree == 66 || (roman.degree >= 0 && roman.degree <= 7));
                                ASSERT_GE(roman.rootAlteration, 0);
                                // The limit here is a full octave of semitones, wider than the 0
                                // to 2 that the opposite conversion accepts, so not every result
                                // in this range can be read back as a function.
                                ASSERT_LT(roman.rootAlteration, 12);
                                ASSERT_GE(roman.inversion, 0);
                                ASSERT_LE(roman.inversion, 5);
                            }
                        }
                    }
                }
            }
        }
    }
}

// ---- Chord degrees ----

// A table row's function-theory fields as the symbol stores them.
FunktionFields FunktionOfRow(const StufenTableRow& row) {
    // The pair's second tone goes to z1 and its first to z2. A row with a single tone thus keeps
    // it in z2, where the converter puts it when reading; swapping the two would make such rows
    // fail to match.
    const PairFunktion& pair = row.funktion;
    return Fn(pair.function_type, pair.parallel, pair.inter, pair.bass, pair.second.number,
              pair.second.alteration, pair.first.number, pair.first.alteration, pair.shortened);
}

TEST(ChordDegrees, EveryRowOfThePairTablesRoundTrips) {
    for (const bool minor : {kMajor, kMinor}) {
        const auto table = GetStufenTable(minor);
        // The row counts are fixed here, so adding or removing a table row means changing these
        // numbers as well.
        EXPECT_EQ(table.size(), minor ? 15U : 62U);
        int diatonicReadings = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "minor " << minor << " row " << i);
            const FunktionFields f = FunktionOfRow(table[i]);
            // This direction is strict for the whole table. The opposite one allows the exception
            // below, because two functions can share one chord degree.
            EXPECT_EQ(ToStufen(minor, f), table[i].stufen);
            const FunktionFields back = ToFunktion(minor, table[i].stufen);
            if (back != f) {
                // Only a plain secondary triad shown as a plain degree ((D)S as I) reads back as the
                // diatonic chord of that degree (I as T).
                EXPECT_TRUE(f.inter != 0 && f.z1 == 0 && f.z2 == 0);
                EXPECT_EQ(back.inter, 0);
                EXPECT_NE(back.function_type, 66) << "convertible";
                ++diatonicReadings;
            }
        }
        // Counting the exceptions keeps the allowance above from hiding new mismatches: a fourth
        // one in major, or a first one in minor, fails here.
        EXPECT_EQ(diatonicReadings, minor ? 0 : 3) << "I, I6 and I64 of a major key";
    }
}

TEST(ChordDegrees, PlainChordsWithoutARowRoundTrip) {
    struct Plain {
        int type;
        int parallel;
    };
    const Plain major[] = {{T, 0}, {S, 0}, {D, 0}, {t, 0}, {s, 0}, {d, 0}, {T, p}, {S, p}, {D, p}};
    const Plain minor[] = {{t, 0}, {s, 0}, {d, 0}, {t, P}, {s, P}, {d, P}, {T, 0}, {S, 0}, {D, 0}};
    for (const bool isMinor : {kMajor, kMinor}) {
        for (const Plain& chord : isMinor ? minor : major) {
            for (const int bass : {0, 3, 5, 7}) {
                for (const bool seventh : {false, true}) {
                    // The plain I, I6 and I64 of a major key are shown for (D)S too; they read back as T.
                    const bool tonicTriad = !isMinor && chord.type == T && chord.parallel == 0 && !seventh;
                    if (tonicTriad) {
                        const FunktionFields f = Fn(chord.type, chord.parallel, 0, bass, 0, 1, 0, 1);
                        if (bass != 7) {
                            EXPECT_EQ(ToFunktion(isMinor, ToStufen(isMinor, f)), f) << "T, bass " << bass;
                        }
                        continue;
                    }
                    // A triad has no seventh to put in the bass, so this pair has no chord degree.
                    // With its three triad basses and four seventh-chord basses, a chord gives
                    // seven cases.
                    if (bass == 7 && !seventh) {
                        continue;
                    }
                    const FunktionFields f =
                        Fn(chord.type, chord.parallel, 0, bass, 0, 1, seventh ? 7 : 0, 1);
                    const StufenFields stufen = ToStufen(isMinor, f);
                    SCOPED_TRACE(testing::Message() << "minor " << isMinor << " " << f << " -> " << stufen);
                    // A degree of 66 would read back as type 66 and fail the next check anyway;
                    // stopping here shows that the first conversion was the one that refused.
                    ASSERT_NE(stufen.degree, StufenFields::kNotConvertible);
                    EXPECT_EQ(ToFunktion(isMinor, stufen), f);
                }
            }
        }
    }
}

struct StufenCase {
    const char* name;
    bool minor;
    FunktionFields funktion;
    StufenFields stufen;
};

// The inversion figures count up from the bass of G-B-D-F. Over B, F is a fifth and G a sixth, so
// 6 over 5; over D they are a third and a fourth, so 4 over 3; over F, G is a second. The seventh
// may come in z1 or z2, but reading back puts it in z2, so these rows are not round trips. Degrees
// above 7 name further chords, such as 8 for t in major.
const StufenCase kStufen[] = {
    {"D7 has no row: V with 7", kMajor, Fn(D, 0, 0, 0, 0, 1, 7, 1), St(5, 1, {}, {}, {7, 1})},
    {"D7 over the third: V 6 over 5", kMajor, Fn(D, 0, 0, 3, 0, 1, 7, 1), St(5, 1, {}, {6, 1}, {5, 1})},
    {"D7 over the fifth: 4 over 3", kMinor, Fn(D, 0, 0, 5, 7, 1, 0, 1), St(5, 1, {}, {4, 1}, {3, 1})},
    {"D7 over the seventh: 2", kMajor, Fn(D, 0, 0, 7, 0, 1, 7, 1), St(5, 1, {}, {}, {2, 1})},
    {"Tp six-four", kMajor, Fn(T, p, 0, 5), St(13, 1, {}, {6, 1}, {4, 1})},
    {"sP sixth in minor", kMinor, Fn(s, P, 0, 3), St(6, 1, {}, {}, {6, 1})},
    {"t in major", kMajor, Fn(t), St(8, 1, {}, {}, {})},
    {"shortened D7 is VII", kMajor, Fn(D, 0, 0, 0, 7, 1, 0, 1, 1), St(7, 1, {}, {}, {})},
    {"Neapolitan", kMinor, Fn(s, 0, 0, 0, 0, 1, 15, 1), St(2, 1, {}, {6, 0}, {3, 0})},
    {"empty", kMajor, Fn(0), St(0, 1, {}, {}, {})},
    {"not convertible", kMajor, Fn(66), St(66, 1, {}, {}, {})},
    {"secondary dominant without a row", kMinor, Fn(D, 0, 2), St(66, 1, {}, {}, {})},
    {"shortened without a row", kMajor, Fn(D, 0, 0, 0, 0, 1, 0, 1, 1), St(66, 1, {}, {}, {})},
    {"two added tones without a row", kMajor, Fn(T, 0, 0, 0, 9, 1, 7, 1), St(66, 1, {}, {}, {})},
    {"added tone other than 7", kMajor, Fn(T, 0, 0, 0, 0, 1, 6, 1), St(66, 1, {}, {}, {})},
    {"triad over the seventh", kMajor, Fn(T, 0, 0, 7), St(66, 1, {}, {}, {})},
    {"SS", kMajor, Fn(SS), St(66, 1, {}, {}, {})},
    {"Tp in minor", kMinor, Fn(T, p), St(66, 1, {}, {}, {})},
};

TEST(ChordDegrees, FunctionsReadAsChordDegrees) {
    for (const StufenCase& c : kStufen) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToStufen(c.minor, c.funktion), c.stufen);
    }
}

TEST(ChordDegrees, FiguresAreMovedDownAndSorted) {
    // A lone 6 means the same in the middle or top place as at the bottom: IV with its third in
    // the bass.
    EXPECT_EQ(ToFunktion(kMajor, St(4, 1, {}, {6, 1}, {})), Fn(S, 0, 0, 3));
    EXPECT_EQ(ToFunktion(kMajor, St(4, 1, {6, 1}, {}, {})), Fn(S, 0, 0, 3));
    // The figures arrive as 3 above 4 and are ordered to 4 over 3, which is the dominant seventh
    // over its fifth. Without the sorting this spelling would not be recognised.
    EXPECT_EQ(ToFunktion(kMajor, St(5, 1, {3, 1}, {}, {4, 1})), Fn(D, 0, 0, 5, 0, 1, 7, 1));
    EXPECT_EQ(ToFunktion(kMajor, St(5, 1, {}, {5, 1}, {6, 1})), Fn(D, 0, 0, 3, 0, 1, 7, 1));
    // An empty figure counts as natural whatever alteration it carries.
    EXPECT_EQ(ToFunktion(kMinor, St(12, 1, {0, 0}, {0, 2}, {7, 1})), Fn(d, 0, 0, 0, 0, 1, 7, 1));
    // Figures of a table row found in other places.
    EXPECT_EQ(ToFunktion(kMajor, St(3, 1, {1, 0}, {7, 0}, {5, 0})), Fn(t, P, 0, 0, 0, 1, 7, 1));
}

TEST(ChordDegrees, FormsWithoutAFunctionAreNotConvertible) {
    const StufenFields bad[] = {
        St(5, 1, {}, {5, 1}, {3, 1}), // no plain figures
        St(5, 2, {}, {}, {}),         // altered third
        St(5, 1, {9, 1}, {7, 1}, {3, 1}),
        St(5, 1, {}, {}, {7, 0}), // altered figure
        St(14, 1, {}, {}, {}),
        St(15, 1, {}, {}, {}),
        St(-3, 1, {}, {}, {}),
        St(66, 1, {}, {}, {}),
        St(1, 7, {99, 5}, {-6, 3}, {255, 255}),
    };
    for (const bool minor : {kMajor, kMinor}) {
        for (const StufenFields& stufen : bad) {
            SCOPED_TRACE(testing::Message() << "minor " << minor << " " << stufen);
            const FunktionFields f = ToFunktion(minor, stufen);
            // Unlike Roman numerals, which fall back to the empty symbol, a chord degree that
            // cannot be read gives type 66.
            EXPECT_EQ(f.function_type, 66);
        }
    }
    EXPECT_EQ(ToFunktion(kMajor, St(2, 1, {}, {}, {})).function_type, 66); // only minor has a plain ii
    // Degree 0 is the empty symbol whatever the third and the figures hold, so leftovers in those
    // fields do not turn it into type 66.
    EXPECT_EQ(ToFunktion(kMajor, St(0, 2, {}, {6, 0}, {4, 1})), FunktionFields{});
}

} // namespace
