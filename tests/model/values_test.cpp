// Pitch, key and metre values: key index, key tables, scale signatures, bar arithmetic, note lengths.
#include "model/values/KeyTables.h"
#include "model/values/Lengths.h"
#include "model/values/PitchSpelling.h"
#include "model/values/Taktart.h"
#include "model/values/Tonart.h"
#include "model/values/Tonleiter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Indices 0 to 14 are the major keys from seven flats to seven sharps, and 15 to 29 the minor keys
// in the same order. Index 17 is 15 + 2, and 2 - 7 gives five flats in minor.
TEST(Tonart, IndexRoundTripsOverAllThirtyKeys) {
    for (int index = 0; index < 30; ++index) {
        Tonart key;
        key.SetIndex(index);
        EXPECT_EQ(key.GetIndex(), index);
        EXPECT_GE(key.accidentals, -7);
        EXPECT_LE(key.accidentals, 7);
    }
    Tonart bFlatMinor;
    bFlatMinor.SetIndex(17);
    EXPECT_EQ(bFlatMinor.accidentals, -5);
    EXPECT_EQ(bFlatMinor.minor, 1);
    EXPECT_EQ(bFlatMinor, Tonart(-5, true));
    EXPECT_NE(bFlatMinor, Tonart(-5, false));
}

// Each sharp moves the tonic up a fifth, 7 semitones modulo 12, and a minor tonic lies 9 above the
// major one. Three flats in minor: -21 + 9 = -12, which is pitch class 0.
TEST(KeyTables, TonicAndNameOfKeys) {
    struct Case {
        int accidentals;
        bool minor;
        int tonic;
        const char* name;
    };
    // The names are padded on the left to seven characters, so the blanks count in the comparison.
    // Major keys have a capital letter and minor keys a small one.
    const Case cases[] = {
        {0, false, 0, "      C"},   {1, false, 7, "      G"}, {-1, false, 5, "      F"},
        {-7, false, 11, " C flat"}, {6, false, 6, "F sharp"}, {7, false, 1, "C sharp"},
        {0, true, 9, "      a"},    {-3, true, 0, "      c"}, {-7, true, 8, " a flat"},
        {7, true, 10, "a sharp"},
    };
    for (const Case& c : cases) {
        const Tonart key(c.accidentals, c.minor);
        EXPECT_EQ(GetKeyTonicPitchClass(key), c.tonic) << c.name;
        EXPECT_EQ(GetKeyNameOf(key), c.name);
    }
    EXPECT_EQ(GetKeyNameOf(Tonart(9, false)), "") << "no key has nine sharps";
}

// The array is indexed by step from C = 0 to B = 6. Sharps are added in the order F, C, G and so
// on, flats in the order B, E, A, so three flats set steps 6, 2 and 5.
TEST(KeyTables, FillKeyAlterationsFollowsTheOrderOfSharpsAndFlats) {
    int8_t alterations[7];
    FillKeyAlterations(alterations, 2);
    // The expected string needs its explicit length 7, since a string made from the literal alone
    // would end at the first zero byte.
    EXPECT_EQ(std::string(alterations, alterations + 7), std::string("\1\0\0\1\0\0\0", 7)) << "C and F sharp";
    FillKeyAlterations(alterations, -3);
    const int8_t expected[7] = {0, 0, -1, 0, 0, -1, -1};
    int8_t copy[7];
    CopyAlterations(copy, alterations);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(copy[i], expected[i]) << "step " << i;
    }
    FillKeyAlterations(alterations, 99);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(alterations[i], 1) << "an out-of-range count is held to seven";
    }
}

// Here the signature is derived from the tonic's pitch class, which cannot tell enharmonic keys
// apart, so one spelling is chosen: 6 major gets six sharps, 1 major five flats and 11 major five
// sharps. A minor scale has the signature of the major scale 3 semitones higher: 0 minor follows 3
// major, three flats.
TEST(Tonleiter, ComputeSignatureWalksTheCircleOfFifths) {
    struct Case {
        int tonic;
        int minor;
        int signature;
    };
    const Case cases[] = {{0, 0, 0}, {7, 0, 1}, {5, 0, -1}, {6, 0, 6}, {1, 0, -5},  {10, 0, -2},
                          {9, 1, 0}, {3, 1, 6}, {0, 1, -3}, {4, 1, 1}, {10, 1, -5}, {11, 0, 5}};
    for (const Case& c : cases) {
        Tonleiter scale;
        scale.tonic = static_cast<int8_t>(c.tonic);
        scale.minor = c.minor;
        scale.ComputeSignature();
        EXPECT_EQ(scale.signature, c.signature) << "tonic " << c.tonic << " minor " << c.minor;
        // The index has the same layout as that of Tonart: three flats in minor give -3 + 7 + 15 =
        // 19.
        EXPECT_EQ(scale.GetIndex(), c.signature + 7 + 15 * c.minor);
    }
}

// The two ways of filling the array differ in where index 0 lies: GetStepAlterations starts at the
// tonic, FillStepAlterations at the step it is given. Mixing them up would put alterations on the
// wrong notes.
TEST(Tonleiter, TonicStepAndStepAlterations) {
    Tonleiter aMinor;
    aMinor.minor = 1;
    EXPECT_EQ(aMinor.GetTonicStep(), 5);

    Tonleiter dMajor;
    dMajor.tonic = 2;
    dMajor.ComputeSignature();
    EXPECT_EQ(dMajor.GetTonicStep(), 1);
    int8_t steps[7];
    dMajor.GetStepAlterations(steps); // D E F# G A B C#
    const int8_t expectedD[7] = {0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(steps[i], expectedD[i]) << "D major step " << i;
    }

    Tonleiter eFlatMajor;
    // Only the signature is set, and the tonic step still comes out as E. Each fifth is four steps
    // modulo 7, so -3 gives -12, which is step 2.
    eFlatMajor.signature = -3;
    EXPECT_EQ(eFlatMajor.GetTonicStep(), 2);
    eFlatMajor.FillStepAlterations(steps, 0); // indexed from C: E, A, B flat
    const int8_t expectedEb[7] = {0, 0, -1, 0, 0, -1, -1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(steps[i], expectedEb[i]) << "E-flat major from C, step " << i;
    }
}

// Selector 0 answers major even for a minor scale, 1 answers minor even for a major one, and 3
// turns the scale's own mode round.
TEST(Tonleiter, IsMinorForSelector) {
    Tonleiter major;
    Tonleiter minor;
    minor.minor = 1;
    EXPECT_FALSE(minor.IsMinorFor(0));
    EXPECT_TRUE(major.IsMinorFor(1));
    EXPECT_TRUE(major.IsMinorFor(3));
    EXPECT_FALSE(minor.IsMinorFor(3));
    EXPECT_TRUE(minor.IsMinorFor(2));
    EXPECT_FALSE(major.IsMinorFor(-1));
}

// A bar has 16 * num / den sixteenths, and three times as many of the finer units. The beat is one
// denominator note, except in 6/8, 9/8 and 12/8, where three eighths form a beat of 6; 3/8 keeps
// its beat of 2.
TEST(Taktart, BarAndBeatLengths) {
    struct Case {
        int num;
        int den;
        int bar16;
        int bar48;
        int beat16;
    };
    const Case cases[] = {{4, 4, 16, 48, 4}, {3, 4, 12, 36, 4},  {3, 8, 6, 18, 2},  {6, 8, 12, 36, 6},
                          {9, 8, 18, 54, 6}, {12, 8, 24, 72, 6}, {2, 2, 16, 48, 8}, {5, 8, 10, 30, 2}};
    for (const Case& c : cases) {
        const Taktart t{c.num, c.den};
        EXPECT_EQ(t.GetBarLength16(), c.bar16) << c.num << "/" << c.den;
        EXPECT_EQ(t.GetBarLength48(), c.bar48) << c.num << "/" << c.den;
        EXPECT_EQ(t.GetBeatLength16(), c.beat16) << c.num << "/" << c.den;
    }
    // A zero denominator must give length 0 instead of a division by zero.
    const Taktart broken{3, 0};
    EXPECT_EQ(broken.GetBarLength16(), 0);
    EXPECT_EQ(broken.GetBeatLength16(), 0);
}

TEST(Taktart, SignatureSymbolsStandForTheirMetres) {
    // The expected values stand in parentheses because the preprocessor does not group by braces:
    // the comma in {4, 4} would otherwise split the macro's arguments.
    EXPECT_EQ(Taktart::FromSignature(-1, 0), (Taktart{4, 4})) << "common time";
    EXPECT_EQ(Taktart::FromSignature(-2, 0), (Taktart{2, 2})) << "alla breve";
    EXPECT_EQ(Taktart::FromSignature(6, 8), (Taktart{6, 8}));
    EXPECT_EQ(Taktart::FromSignature(0, 4), (Taktart{0, 4})) << "no meaning: left for the caller to refuse";
}

// The length is scaled by the ratio of the two bar lengths in sixteenths, then rounded to the
// grid. The grid applies only when the length is a whole number of source beats. For 8 from 4/4
// into 3/4: 8 * 12 / 16 = 6.
TEST(Taktart, ScaleLengthCarriesAndRounds) {
    const Taktart fourFour{4, 4};
    const Taktart threeFour{3, 4};
    const Taktart sixEight{6, 8};
    struct Case {
        Taktart to;
        int length;
        Taktart from;
        int grid;
        int expected;
    };
    const Case cases[] = {
        {threeFour, 8, fourFour, 2, 6},       // two beats of 4/4 into 3/4
        {threeFour, 1, fourFour, 2, 1},       // never 0
        {threeFour, 4, fourFour, 4, 4},       // 3 lies between 0 and 4: down is 0, so up
        {threeFour, 16, fourFour, 4, 12},     // a whole bar to a whole bar
        {fourFour, 6, threeFour, 4, 8},       // 6 is no whole number of 3/4 beats: grid 1
        {fourFour, 12, sixEight, 4, 16},      // one 6/8 bar becomes one 4/4 bar
        {threeFour, 10, fourFour, 4, 7},      // no whole number of beats: grid 1, 7.5 cut to 7
        {threeFour, 8, fourFour, 4, 8},       // 6 lies halfway between 4 and 8: ties go up
        {threeFour, 8, Taktart{1, 32}, 2, 8}, // a source bar of 0 sixteenths carries the length as it is
    };
    for (const Case& c : cases) {
        // The object called on is the target metre and the argument the source; swapping them
        // inverts the ratio.
        EXPECT_EQ(c.to.ScaleLength(c.length, c.from, c.grid), c.expected)
            << c.length << " from " << c.from.numerator << "/" << c.from.denominator;
    }
}

// Lengths count 48 units to a whole note, so a sixteenth is 3. Plain values are 3 doubled
// repeatedly, dotted ones are 1.5 times a plain value (6 gives 9) and triplet ones two thirds of
// it (6 gives 4). Zero, negative lengths and sums such as 15 belong to no kind.
TEST(Lengths, NoteValueTests) {
    struct Case {
        int length;
        bool plain;
        bool dotted;
        bool triplet;
    };
    const Case cases[] = {{0, false, false, false},  {1, false, false, false}, {2, false, false, true},
                          {3, true, false, false},   {4, false, false, true},  {6, true, false, false},
                          {8, false, false, true},   {9, false, true, false},  {12, true, false, false},
                          {18, false, true, false},  {24, true, false, false}, {36, false, true, false},
                          {48, true, false, false},  {72, false, true, false}, {96, true, false, false},
                          {15, false, false, false}, {-3, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlainLength(c.length), c.plain) << c.length;
        EXPECT_EQ(IsDottedLength(c.length), c.dotted) << c.length;
        EXPECT_EQ(IsTripletLength(c.length), c.triplet) << c.length;
    }
    EXPECT_EQ(SixteenthsToUnits(4), 12);
    EXPECT_EQ(UnitsToSixteenths(12), 4);
}

// Three triplet notes fill the time of two normal ones, so half the length must be a plain or
// dotted value, or one bar, plain or dotted. 36 halves to 18, a dotted quarter; 252 halves to 126,
// which is 1.5 bars of 84.
TEST(Lengths, TripletGroupsHoldTwiceOneValue) {
    struct Case {
        const char* what;
        int length;
        int barLength;
        bool group;
    };
    // A bar length of 0 turns the bar rule off: 168 then fails because 84 is no note value, while
    // 192 still passes through its half, 96.
    const Case cases[] = {
        {"three sixteenths", 6, 48, true},
        {"three eighths", 12, 48, true},
        {"three dotted eighths", 18, 48, true},
        {"three dotted quarters", 36, 48, true},
        {"three double wholes", 192, 0, true},
        {"two eighths", 8, 48, false},
        {"a sixteenth and an eighth", 6 + 4, 48, false},
        {"an odd length", 9, 48, false},
        {"nothing", 0, 48, false},
        {"three bars of 7/4", 168, 84, true},
        {"three dotted bars of 7/4", 252, 84, true},
        {"no bars without a bar length", 168, 0, false},
        {"two bars of 7/4", 112, 84, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTripletGroupLength(c.length, c.barLength), c.group) << c.what;
    }
}

// Negative zero compares equal to zero, so it has no sign here. The tiny 1e-30f must still count
// as positive, which rules out a tolerance or a cast to int.
TEST(Lengths, FloatSign) {
    EXPECT_EQ(GetFloatSign(0.0f), 0);
    EXPECT_EQ(GetFloatSign(-0.0f), 0);
    EXPECT_EQ(GetFloatSign(1e-30f), 1);
    EXPECT_EQ(GetFloatSign(-2.5f), -1);
}

TEST(Lengths, IntegerSign) {
    // The ends of the range are included because negating INT_MIN overflows.
    const int cases[][2] = {{0, 0}, {1, 1}, {-1, -1}, {28, 1}, {INT_MAX, 1}, {INT_MIN, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetSign(c[0]), c[1]) << c[0];
    }
}

// The direction matters only for pitches between the natural steps: below zero spells a flat, zero
// or above a sharp. Pitch 61 becomes step 1 lowered or step 0 raised, while 59 is step 6
// unaltered.
TEST(PitchSpelling, SharpsAndFlats) {
    struct Case {
        int pitch;
        int direction;
        int octave;
        int step;
        int alteration;
    };
    // Octaves round downward: -1 is step 6 of octave -1, where plain integer division would give
    // octave 0 and a negative remainder.
    const Case cases[] = {{61, -1, 5, 1, -1}, {61, 0, 5, 0, 1}, {48, 1, 4, 0, 0}, {59, -1, 4, 6, 0},
                          {70, -2, 5, 6, -1}, {66, 1, 5, 3, 1}, {-1, 0, -1, 6, 0}};
    for (const Case& c : cases) {
        PitchSpelling s;
        s.SetFromPitch(c.pitch, c.direction);
        EXPECT_EQ(s.octave, c.octave) << c.pitch;
        EXPECT_EQ(s.step, c.step) << c.pitch;
        EXPECT_EQ(s.alteration, c.alteration) << c.pitch;
    }
}

} // namespace
