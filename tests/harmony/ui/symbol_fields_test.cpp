// The field readers and rules of the harmony-symbol dialogs, as plain functions on the fields.
#include "harmony/ui/FigureRows.h"
#include "harmony/ui/FunktDialogFields.h"
#include "harmony/ui/RomanDialogFields.h"
#include "harmony/ui/StufenDialogFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// ---- Function theory ----

FunktionFields Funktion(int type, int parallel = 0) {
    // The parameters are plain ints so the case tables can hold bare numbers. Fields other than
    // these two keep their defaults, and the expected values below count on that.
    FunktionFields fields;
    fields.function_type = static_cast<uint8_t>(type);
    fields.parallel = static_cast<uint8_t>(parallel);
    return fields;
}

/// The added tones as numbers: z1, alt1, z2, alt2.
std::array<int, 4> Tones(const FunktionFields& fields) {
    // Widening to int gives the same type as std::array{7, 2, 0, 1}, so the four fields can be
    // compared and printed in one expectation. An empty slot reads as tone 0 with alteration 1.
    return {fields.z1, fields.alt1, fields.z2, fields.alt2};
}

TEST(FunktFieldsTest, FunctionTextGivesTypeAndParallel) {
    struct Case {
        const char* text;
        int type;
        int parallel;
    };
    // The codes run T 1, S 2, D 3, t 4, s 5, d 6, SS 7, DD 8, and for the parallel P 1, p 2, G 3,
    // g 4. A major function takes only the small letters and a minor one only the capitals, so
    // "TP" and "dp" give parallel 0. One leading blank still lets the function be read but not its
    // second letter, and two blanks leave nothing to read: " Dp" gives 3 and 0, "  D" gives 0 and
    // 0.
    const Case cases[] = {
        {"Dp", 3, 2}, {"tP", 4, 1}, {"Tg", 1, 4}, {"dp", 6, 0}, {" Dp", 3, 0}, {" Dg", 3, 0},
        {"DD", 8, 0}, {"SS", 7, 0}, {"Sg", 2, 4}, {"dG", 6, 3}, {"TP", 1, 0},  {"x", 0, 0},
        {"", 0, 0},   {"Ds", 3, 0}, {"ss", 5, 0}, {"TT", 1, 0}, {"Dpx", 3, 2}, {"  D", 0, 0},
    };
    for (const Case& c : cases) {
        FunktionFields fields;
        funktfields::ReadFunction(c.text, fields);
        EXPECT_EQ(fields.function_type, c.type) << c.text;
        EXPECT_EQ(fields.parallel, c.parallel) << c.text;
    }
}

TEST(FunktFieldsTest, SecondaryFunctionFollowsTheInterRule) {
    struct Case {
        FunktionFields before;
        const char* text;
        int type;
        int inter;
        bool functionShown;
    };
    // The typed text is the function that the present one refers to, with codes S 1, Tp 3 and Dp
    // 5. When both are the same major function they merge into the doubled one and no inter
    // remains: type 3 with "D" becomes type 8, inter 0. Otherwise the type stays and the inter
    // holds the code, or 0 if the combination is refused.
    const Case cases[] = {
        {Funktion(3), "D", 8, 0, true},                                      // D of D is DD
        {Funktion(2), "S", 7, 0, true},                                      // S of S is SS
        {Funktion(3), "S", 3, 1, false},                                     // D of S stays
        {Funktion(2), "Dp", 2, 5, false},                                    // S of Dp stays
        {Funktion(3), "Tp", 3, 3, false},   {Funktion(1), "D", 1, 0, false}, // only S and D carry one
        {Funktion(6), "D", 6, 0, false},                                     // not the minor functions
        {Funktion(3, 2), "S", 3, 0, false},                                  // not with a parallel
        {Funktion(3), "T", 3, 0, false},   // "T" alone is no secondary function
        {Funktion(3), " Sp", 3, 1, false}, // after a blank the "p" is not read
        {Funktion(3), "x", 3, 0, false},
    };
    for (const Case& c : cases) {
        FunktionFields fields = c.before;
        // The result is a bit mask of the fields the dialog has to show again. The function's bit
        // is expected just where the merge rewrote the type, while the inter's own bit is expected
        // in every case, so refused text is replaced too.
        const unsigned shown = funktfields::ReadInter(c.text, fields);
        EXPECT_EQ(fields.function_type, c.type) << c.text;
        EXPECT_EQ(fields.inter, c.inter) << c.text;
        EXPECT_EQ((shown & funktfields::kShowFunction) != 0, c.functionShown) << c.text;
        EXPECT_NE(shown & funktfields::kShowInter, 0u) << c.text;
    }
}

TEST(FunktFieldsTest, AFunctionWithoutSecondaryRoleLosesItsInter) {
    FunktionFields fields = Funktion(3);
    fields.inter = 1;
    funktfields::ReadFunction("T", fields);
    EXPECT_EQ(fields.inter, 0);
    fields = Funktion(3);
    // Inter 2 stands for D, so typing D as the function makes the pair a D of D. It merges to type
    // 8 just as it does when the inter is typed last, which makes the result independent of the
    // order of input.
    fields.inter = 2;
    funktfields::ReadFunction("D", fields); // the inter rule runs with the function too
    EXPECT_EQ(fields.function_type, 8);
    EXPECT_EQ(fields.inter, 0);
}

TEST(FunktFieldsTest, BassReadsOneDigit) {
    // Only the first character is looked at: "57" gives 5, and " 5" gives 0 because the blank is
    // not skipped here, unlike in the function field.
    const std::pair<const char*, int> cases[] = {{"5", 5}, {"9", 9},  {"0", 0}, {"x", 0},
                                                 {"", 0},  {" 5", 0}, {"57", 5}};
    for (const auto& [text, bass] : cases) {
        FunktionFields fields = Funktion(1);
        // Starting from 4 shows that unreadable text writes 0. With a start of 0, a reader that
        // left the old value alone would pass as well.
        fields.bass = 4;
        funktfields::ReadBass(text, fields);
        EXPECT_EQ(fields.bass, bass) << text;
    }
}

TEST(FunktFieldsTest, AddedToneTextGivesToneAndAlteration) {
    struct Case {
        int type;
        int slot;
        const char* text;
        int z1, alt1, z2, alt2;
    };
    // Alteration 0 is ">", 1 is none and 2 is "<"; the tone 15 stands for "n". The sign is read
    // from the second character, so in " 7<" that place is taken by the 7 and the alteration stays
    // 1. Refused text leaves the slot at 0 and 1, the empty state.
    const Case cases[] = {
        {1, 1, "7<", 7, 2, 0, 1},  {1, 1, " 7<", 7, 1, 0, 1}, {1, 1, "7>", 7, 0, 0, 1},
        {1, 1, "9", 9, 1, 0, 1},   {1, 2, "4", 0, 1, 4, 1},   {1, 1, "x", 0, 1, 0, 1},
        {1, 1, "0", 0, 1, 0, 1},   {2, 1, "n", 0, 1, 15, 1}, // an "n" over S moves to the second slot
        {5, 2, "n<", 0, 1, 15, 2},                           // over s too, with its alteration
        {1, 1, "n", 0, 1, 0, 1},                             // over T it is refused
        {3, 2, "n", 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        FunktionFields fields = Funktion(c.type);
        // The slot is counted from 1 here and names z1/alt1 or z2/alt2. All four values are
        // compared because an "n" typed into slot 1 has to leave that slot empty and appear in
        // slot 2.
        funktfields::ReadAddedTone(c.slot, c.text, fields);
        EXPECT_EQ(Tones(fields), (std::array{c.z1, c.alt1, c.z2, c.alt2}))
            << c.type << " " << c.slot << " '" << c.text << "'";
    }
}

TEST(FunktFieldsTest, TheSameToneTwiceClearsTheSlotJustTyped) {
    FunktionFields fields = Funktion(3);
    fields.z1 = 7;
    fields.alt1 = 2;
    funktfields::ReadAddedTone(2, "7<", fields);
    EXPECT_EQ(Tones(fields), (std::array{7, 2, 0, 1}));
    funktfields::ReadAddedTone(2, "7", fields); // another alteration is another tone
    EXPECT_EQ(Tones(fields), (std::array{7, 2, 7, 1}));
    // Slot 1 still holds 7 with alteration 2. The new text gives 7 with alteration 1, which equals
    // slot 2, so slot 1 ends empty and does not fall back to its former tone.
    funktfields::ReadAddedTone(1, "7", fields);
    EXPECT_EQ(Tones(fields), (std::array{0, 1, 7, 1}));
}

TEST(FunktFieldsTest, ChangingTheFunctionRunsTheRulesOfTheOtherFields) {
    FunktionFields fields = Funktion(2);
    fields.z2 = 15;
    fields.shortened = 1;
    // Type 2 becomes 1, which permits neither the "n" nor the shortening. Both were set directly
    // on the fields, so their loss shows that reading the function also runs the rules of the
    // fields that depend on it.
    const unsigned shown = funktfields::ReadFunction("T", fields);
    EXPECT_EQ(fields.z2, 0); // the "n" needs S or s
    EXPECT_EQ(fields.shortened, 0);
    // The mask keeps just the five expected bits and requires all of them to be set; further bits
    // in the result are allowed. A field cleared by a rule but missing from the mask would leave
    // its old text in the dialog.
    EXPECT_EQ(shown & (funktfields::kShowFunction | funktfields::kShowZ1 | funktfields::kShowZ2 |
                       funktfields::kShowShortened | funktfields::kShowInter),
              funktfields::kShowFunction | funktfields::kShowZ1 | funktfields::kShowZ2 |
                  funktfields::kShowShortened | funktfields::kShowInter);
}

TEST(FunktFieldsTest, ClosingOrdersTheAddedTonesAndKeepsShortenedOnDominantsOnly) {
    struct Case {
        int type;
        int z1, alt1, z2, alt2, shortened;
        int z1After, alt1After, z2After, alt2After, shortenedAfter;
    };
    // Two tones are ordered with the larger first, each taking its alteration along: 5 plain and 7
    // raised become 7, 2, 5, 1. Shortened survives for the types 3, 6 and 8 and is cleared for 1
    // and 2. The "n" (15) is already in the second slot and stays there as a single tone.
    const Case cases[] = {
        {3, 5, 1, 7, 2, 1, 7, 2, 5, 1, 1}, // 5 and 7 are stored as 7 and 5
        {3, 7, 0, 0, 1, 0, 0, 1, 7, 0, 0}, // a single tone goes to the second slot
        {3, 7, 1, 5, 1, 0, 7, 1, 5, 1, 0}, // already in order
        {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0}, // Shorten on a T is cleared
        {6, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1},   {8, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1},
        {2, 0, 1, 15, 1, 1, 0, 1, 15, 1, 0},
    };
    for (const Case& c : cases) {
        FunktionFields fields = Funktion(c.type);
        fields.z1 = c.z1;
        fields.alt1 = c.alt1;
        fields.z2 = c.z2;
        fields.alt2 = c.alt2;
        fields.shortened = c.shortened;
        funktfields::Close(fields);
        // std::array deduces its element type from its arguments, so the fields are converted to
        // int to match the type of the expected array.
        EXPECT_EQ((std::array{int{fields.z1}, int{fields.alt1}, int{fields.z2}, int{fields.alt2},
                              int{fields.shortened}}),
                  (std::array{c.z1After, c.alt1After, c.z2After, c.alt2After, c.shortenedAfter}))
            << c.type << " " << c.z1 << " " << c.z2;
    }
}

TEST(FunktFieldsTest, FieldsAreShownAsTheTableWritesThem) {
    // A function without a parallel is padded to two characters, hence the blank after the T. The
    // doubled functions fill both places themselves, so type 8 shows "DD" even with a parallel of
    // 2. Codes outside the table, such as 66, give an empty text.
    EXPECT_EQ(funktfields::FunctionText(Funktion(1)), "T ");
    EXPECT_EQ(funktfields::FunctionText(Funktion(4, 1)), "tP");
    EXPECT_EQ(funktfields::FunctionText(Funktion(3, 4)), "Dg");
    EXPECT_EQ(funktfields::FunctionText(Funktion(7)), "SS");
    EXPECT_EQ(funktfields::FunctionText(Funktion(8, 2)), "DD");
    EXPECT_EQ(funktfields::FunctionText(Funktion(0)), "");
    EXPECT_EQ(funktfields::FunctionText(Funktion(66)), "");
    EXPECT_EQ(funktfields::InterText(3), "Tp");
    EXPECT_EQ(funktfields::InterText(6), "");
    EXPECT_EQ(funktfields::BassText(0), "");
    EXPECT_EQ(funktfields::BassText(3), "3");
    EXPECT_EQ(funktfields::AddedToneText(7, 2), "7<");
    EXPECT_EQ(funktfields::AddedToneText(9, 0), "9>");
    EXPECT_EQ(funktfields::AddedToneText(6, 1), "6");
    EXPECT_EQ(funktfields::AddedToneText(15, 1), "n");
    // Without a tone the alteration is not shown, so an empty slot never appears as a lone sign.
    EXPECT_EQ(funktfields::AddedToneText(0, 2), "");
}

TEST(FunktFieldsTest, AnEmptySymbolOpensFromTheDialogsStart) {
    FunktionFields fields;
    // The type is left at its default while other fields hold leftovers. The whole struct is
    // compared with a fresh one, so any leftover that survives the reset fails the test.
    fields.z1 = 7;
    fields.alt1 = 0;
    fields.shortened = 1;
    fields.inter = 3;
    funktfields::ResetWhenEmpty(fields);
    EXPECT_EQ(fields, FunktionFields{});
    fields = Funktion(3);
    // This symbol has a function and therefore keeps it; only the inter without a text is set to
    // 0.
    fields.inter = 9; // no text for it: opened as none
    funktfields::ResetWhenEmpty(fields);
    EXPECT_EQ(fields.inter, 0);
    EXPECT_EQ(fields.function_type, 3);
}

// ---- Roman numerals ----

TEST(RomanFieldsTest, NumeralsCountOnlyWhenTheyEndTheText) {
    // Leading blanks are skipped, case does not matter, and the numeral must be followed by a
    // blank or the end of the text. "I I" therefore gives 1, while "V7" and "VIII" give 0 and are
    // not shortened to a numeral they begin with.
    const std::pair<const char*, int> cases[] = {
        {"I", 1},    {"II", 2},  {"III", 3}, {"IV", 4},   {"V", 5},  {"VI", 6},   {"VII", 7},
        {"iv", 4},   {"vii", 7}, {"Iv", 4},  {"IIII", 0}, {"IX", 0}, {"V7", 0},   {" V", 5},
        {"  VI", 6}, {"V ", 5},  {"I I", 1}, {"", 0},     {"x", 0},  {"VIII", 0},
    };
    for (const auto& [text, degree] : cases) {
        EXPECT_EQ(romanfields::ReadNumeral(text), degree) << text;
    }
}

RomanFields Roman(int degree, int thirdAlteration = 1) {
    RomanFields fields;
    fields.degree = degree;
    fields.thirdAlteration = thirdAlteration;
    // Inversion 1 is the state that shows no letter, and also the one ResetWhenEmpty gives, so a
    // test that expects a fallback to 1 has to start from a different value or rely on the typed
    // text.
    fields.inversion = 1;
    return fields;
}

TEST(RomanFieldsTest, TheThirdKeepsOnlyTheAlterationItsDegreeMayTake) {
    struct Case {
        bool minor;
        const char* numeral;
        int third;
        int thirdAfter;
    };
    // A third may be altered only away from what the degree already has. In major, I, IV and V
    // refuse the raise (2) and II, III, VI and VII refuse the lowering (0). In minor, I, II and IV
    // refuse the lowering, while III, V, VI and VII refuse the raise. A refused alteration becomes
    // 1.
    const Case cases[] = {
        {false, "I", 2, 1},  {false, "IV", 2, 1},  {false, "V", 2, 1},  {false, "I", 0, 0},
        {false, "II", 0, 1}, {false, "III", 0, 1}, {false, "VI", 0, 1}, {false, "VII", 0, 1},
        {false, "II", 2, 2}, {true, "I", 0, 1},    {true, "IV", 0, 1},  {true, "II", 0, 1},
        {true, "I", 2, 2},   {true, "III", 2, 1},  {true, "VI", 2, 1},  {true, "VII", 2, 1},
        {true, "V", 2, 1},   {true, "V", 0, 0},    {false, "x", 0, 0}, // no degree: no rule
    };
    for (const Case& c : cases) {
        // Each case runs in both orders of input: first the alteration is present and the degree
        // is typed, then the degree is present and the alteration is typed. Both must end in the
        // same value.
        RomanFields fields = Roman(0, c.third);
        romanfields::ReadDegree(c.numeral, c.minor, fields);
        EXPECT_EQ(fields.thirdAlteration, c.thirdAfter) << c.minor << " " << c.numeral << " " << c.third;
        fields = Roman(romanfields::ReadNumeral(c.numeral));
        romanfields::ReadThirdAlteration(c.third == 0 ? "b" : (c.third == 2 ? "#" : ""), c.minor, fields);
        EXPECT_EQ(fields.thirdAlteration, c.thirdAfter) << "typed: " << c.minor << " " << c.numeral;
    }
}

TEST(RomanFieldsTest, InversionsNeedTheirAddedTones) {
    struct Case {
        const char* text;
        int tone1;
        int tone2;
        int inversion;
    };
    // The letters b and c need no added tone. The d (4) needs a 7 or a 9 in either slot, and e (5)
    // needs a 9, so "e" beside a 7 falls back to 1. A leading blank is skipped here.
    const Case cases[] = {
        {"b", 0, 0, 2}, {"c", 0, 0, 3}, {"d", 0, 0, 1}, {"d", 7, 0, 4},  {"d", 0, 9, 4}, {"e", 7, 0, 1},
        {"e", 9, 0, 5}, {"x", 0, 0, 1}, {"", 0, 0, 1},  {" c", 0, 0, 3}, {"a", 0, 0, 1},
    };
    for (const Case& c : cases) {
        RomanFields fields = Roman(5);
        fields.added1.number = c.tone1;
        fields.added2.number = c.tone2;
        romanfields::ReadInversion(c.text, fields);
        EXPECT_EQ(fields.inversion, c.inversion) << c.text << " " << c.tone1 << " " << c.tone2;
    }
    RomanFields fields = Roman(5);
    fields.added1.number = 7;
    fields.inversion = 4;
    romanfields::ReadAddedTone(1, "5", fields); // the 7 goes, "d" with it
    EXPECT_EQ(fields.inversion, 1);
}

TEST(RomanFieldsTest, AddedTonesAreReadAndOrderedOnClosing) {
    RomanFields fields = Roman(5);
    romanfields::ReadAddedTone(1, "5", fields);
    romanfields::ReadAddedTone(2, "7<", fields);
    EXPECT_EQ(fields.added2, (AddedTone{7, 2}));
    romanfields::Close(fields); // 5 and 7 typed in this order are stored as 7 (first) and 5 (second)
    EXPECT_EQ(fields.added1, (AddedTone{7, 2}));
    EXPECT_EQ(fields.added2, (AddedTone{5, 1}));

    fields = Roman(5);
    romanfields::ReadAddedTone(1, " 7<", fields); // after a blank the sign is not read
    EXPECT_EQ(fields.added1, (AddedTone{7, 1}));
    romanfields::Close(fields); // a single tone goes to the second slot
    EXPECT_EQ(fields.added1, AddedTone{});
    EXPECT_EQ(fields.added2, (AddedTone{7, 1}));

    romanfields::ReadAddedTone(1, "7", fields); // the same tone twice clears the one just typed
    EXPECT_EQ(fields.added1, AddedTone{});
    // Slot 2 still holds the plain 7 from the closing above. The lowered 7 has alteration 0 and so
    // counts as a different tone, and both stay.
    romanfields::ReadAddedTone(1, "7>", fields);
    EXPECT_EQ(fields.added1, (AddedTone{7, 0}));
}

TEST(RomanFieldsTest, AlterationsAndTexts) {
    RomanFields fields = Roman(2);
    romanfields::ReadRootAlteration("b", fields);
    EXPECT_EQ(fields.rootAlteration, 0);
    romanfields::ReadRootAlteration("#", fields);
    EXPECT_EQ(fields.rootAlteration, 2);
    // The alteration is 2 at this point, so the expected 1 shows that unreadable text resets the
    // field and does not keep the earlier sign.
    romanfields::ReadRootAlteration("x", fields);
    EXPECT_EQ(fields.rootAlteration, 1);
    EXPECT_EQ(romanfields::DegreeText(4), "IV");
    EXPECT_EQ(romanfields::DegreeText(66), "");
    EXPECT_EQ(romanfields::InversionText(1), "");
    EXPECT_EQ(romanfields::InversionText(0), "");
    EXPECT_EQ(romanfields::InversionText(5), "e");
    EXPECT_EQ(romanfields::AddedToneText({9, 0}), "9>");

    RomanFields empty;
    // No degree is set, so this tone belongs to no symbol and has to go when the dialog opens.
    empty.added1 = {7, 2};
    romanfields::ResetWhenEmpty(empty);
    EXPECT_EQ(empty.inversion, 1);
    EXPECT_EQ(empty.added1, AddedTone{});
}

// ---- Chord degrees ----

TEST(StufenFieldsTest, TheFirstNumeralLetterDecidesMajorOrMinor) {
    // Capital numerals have the codes 1 to 7 and small ones the same degree plus 7, so "vi" is 6 +
    // 7 = 13. Only the first letter's case counts: "vI" is 13 and "Vi" is 6.
    const std::pair<const char*, int> cases[] = {
        {"vi", 13}, {"VI", 6},  {"vI", 13}, {"Vi", 6}, {"iv", 11},  {"vii", 14}, {"I", 1},
        {"i", 8},   {" ii", 9}, {"", 0},    {"x", 0},  {"IIII", 0}, {"v7", 0},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(stufenfields::ReadDegreeCode(text), code) << text;
    }
}

TEST(StufenFieldsTest, FiguresHaveOneOrTwoDigitsAndASign) {
    // Up to two digits are read, and the sign is "#" or "b", not "<" or ">". An unknown sign is
    // dropped and the number kept, so "6x" gives 6 with alteration 1. A sign without a number
    // gives the empty figure.
    const std::tuple<const char*, int, int> cases[] = {
        {"9#", 9, 2}, {"13", 13, 1}, {"13b", 13, 0}, {"7", 7, 1},  {" 7b", 7, 0}, {"10", 10, 1},
        {"x", 0, 1},  {"0", 0, 1},   {"", 0, 1},     {"6x", 6, 1}, {"#", 0, 1},
    };
    for (const auto& [text, number, alteration] : cases) {
        StufenFields fields;
        fields.degree = 5;
        // The figure index counts from 0, unlike the slot of ReadAddedTone, which counts from 1.
        stufenfields::ReadFigure(1, text, fields);
        EXPECT_EQ(fields.figures[1], (AddedTone{number, alteration})) << text;
    }
}

TEST(StufenFieldsTest, AFigureThatRepeatsAnotherIsCleared) {
    StufenFields fields;
    fields.degree = 5;
    fields.figures[2] = {7, 2};
    stufenfields::ReadFigure(0, "7#", fields);
    EXPECT_EQ(fields.figures[0], AddedTone{});
    stufenfields::ReadFigure(0, "7", fields);
    EXPECT_EQ(fields.figures[0], (AddedTone{7, 1}));
    // Writing the field directly creates a repeat that no rule has seen yet. When the rule then
    // runs over the figures, figure 0 is cleared and figure 1 stays, since by then it repeats
    // nothing. The raised 7 in figure 2 is a different figure. Checking each against the old state
    // would lose both.
    fields.figures[1] = {7, 1};
    stufenfields::ReadDegree("V", false, fields); // the degree runs the rule for every figure
    EXPECT_EQ(fields.figures[0], AddedTone{});
    EXPECT_EQ(fields.figures[1], (AddedTone{7, 1}));
}

TEST(StufenFieldsTest, TheThirdKeepsOnlyARaiseItsDegreeMayTake) {
    struct Case {
        bool minorKey;
        int code;
        const char* text;
        int third;
    };
    // A lowered third is refused here, and the "#" depends on the key and the code. In major, 2, 3
    // and 7 take it, while 1, 5 and the small-letter 9 do not; in minor, 2 and 5 take it and 3
    // does not. Code 0, no degree, leaves the typed sign alone.
    const Case cases[] = {
        {false, 6, "b", 1}, {true, 1, "b", 1},  {false, 5, "#", 1}, {true, 5, "#", 2},  {false, 2, "#", 2},
        {false, 3, "#", 2}, {false, 7, "#", 2}, {false, 1, "#", 1}, {false, 9, "#", 1}, {true, 2, "#", 2},
        {true, 3, "#", 1},  {false, 0, "#", 2}, {false, 5, "", 1},
    };
    for (const Case& c : cases) {
        StufenFields fields;
        fields.degree = c.code;
        stufenfields::ReadThirdAlteration(c.text, c.minorKey, fields);
        EXPECT_EQ(fields.thirdAlteration, c.third) << c.minorKey << " " << c.code << " " << c.text;
    }
}

TEST(StufenFieldsTest, ClosingPacksTheFiguresToTheBottomWithTheLargestOnTop) {
    using Figures = std::array<int, 3>;
    // Index 2 is the bottom. Empty figures go to the top and the others descend below them, so {7,
    // 0, 9} becomes {0, 9, 7}.
    const std::pair<Figures, Figures> cases[] = {
        {{7, 0, 9}, {0, 9, 7}}, {{9, 7, 0}, {0, 9, 7}}, {{7, 0, 0}, {0, 0, 7}}, {{0, 0, 7}, {0, 0, 7}},
        {{4, 6, 9}, {9, 6, 4}}, {{0, 0, 0}, {0, 0, 0}}, {{9, 7, 4}, {9, 7, 4}}, {{0, 4, 6}, {0, 6, 4}},
    };
    for (const auto& [before, after] : cases) {
        StufenFields fields;
        for (std::size_t k = 0; k < 3; ++k) {
            // Only the 9 gets alteration 2, which makes it possible to see whether the alteration
            // travels with its number when the figures change places.
            fields.figures[k] = {before[k], before[k] == 9 ? 2 : 1};
        }
        stufenfields::Close(fields);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(fields.figures[k].number, after[k]) << before[0] << before[1] << before[2] << " @" << k;
            EXPECT_EQ(fields.figures[k].alteration, after[k] == 9 ? 2 : 1) << "alterations move along";
        }
    }
}

TEST(StufenFieldsTest, DegreesAndFiguresAreShownInTheirCase) {
    EXPECT_EQ(stufenfields::DegreeText(6), "VI");
    EXPECT_EQ(stufenfields::DegreeText(13), "vi");
    EXPECT_EQ(stufenfields::DegreeText(0), "");
    EXPECT_EQ(stufenfields::DegreeText(66), "");
    EXPECT_EQ(stufenfields::FigureText({13, 0}), "13b");
    EXPECT_EQ(stufenfields::FigureText({9, 2}), "9#");
    EXPECT_EQ(stufenfields::FigureText({0, 2}), "");
}

// ---- Figured bass ----

FigureRows Rows(std::initializer_list<FigureRow> rows) {
    // Rows are filled from index 0, the bottom one. Rows not listed keep their default, which the
    // cases use as an empty row with button 0. The list may not be longer than FigureRows.
    FigureRows result;
    std::size_t r = 0;
    for (const FigureRow& row : rows) {
        result[r++] = row;
    }
    return result;
}

TEST(FigureRowsTest, NormalisingSortsAndNormalisesTheRows) {
    struct Case {
        const char* name;
        FigureRows before;
        FigureRows after;
    };
    // The button numbers are 0 none, 1 "bb", 2 "b", 3 "N", 4 "#", 5 "x" and 6 "+". A typed suffix
    // moves out of the text into the button: "7#" with button 2 becomes "7" with button 4. A mark
    // replaces all rows, including their buttons. One unreadable row stops the whole
    // normalisation, so the user's text stays in place.
    const Case cases[] = {
        {"sorted from the bottom", Rows({{"6", 0}, {"4", 0}, {"", 0}}), Rows({{"4", 0}, {"6", 0}})},
        {"a sharp alone counts as a 3 shown empty", Rows({{"", 4}, {"3", 0}}), Rows({{"", 4}, {"", 0}})},
        {"15 becomes 13", Rows({{"15", 0}}), Rows({{"13", 0}})},
        {"huge numbers too", Rows({{"99999999999", 0}}), Rows({{"13", 0}})},
        {"a dash moves to the bottom", Rows({{"6", 2}, {"4", 0}, {" - ", 0}}), Rows({{"-", 0}})},
        {"a slash too", Rows({{"", 0}, {"/", 3}}), Rows({{"/", 0}})},
        {"a zero too", Rows({{"7", 0}, {"0", 0}}), Rows({{"0", 0}})},
        {"a typed suffix selects its button", Rows({{"7b", 0}}), Rows({{"7", 2}})},
        {"the typed suffix wins over the button", Rows({{"7#", 2}}), Rows({{"7", 4}})},
        {"a row that is no entry keeps every row as typed", Rows({{"7q", 0}, {"4", 0}}),
         Rows({{"7q", 0}, {"4", 0}})},
        {"a plus alone is no figure", Rows({{"", 6}, {"6", 6}}), Rows({{"6", 6}})},
        {"double flat alone", Rows({{"", 1}}), Rows({{"", 1}})},
        {"equal numbers keep their order", Rows({{"6", 4}, {"6", 2}}), Rows({{"6", 4}, {"6", 2}})},
        {"blanks are trimmed", Rows({{" 6 ", 0}, {" 4", 3}}), Rows({{"4", 3}, {"6", 0}})},
    };
    for (const Case& c : cases) {
        FigureRows rows = c.before;
        figurerows::Normalise(rows);
        EXPECT_EQ(rows, c.after) << c.name;
    }
}

TEST(FigureRowsTest, ClosingStoresTheFiguresFromTheBottom) {
    struct Case {
        const char* name;
        FigureRows rows;
        int chordFlag;
        int anticipation;
        std::vector<std::string> figures;
    };
    // The dash is stored as chord flag 0 and the slash as anticipation 1, both without figures;
    // the zero is stored as a figure. Numbers come out from the bottom with their suffix, so 7
    // with button 2 and 4 with button 6 give "4+" and "7b".
    const Case cases[] = {
        {"6, 4 and empty", Rows({{"6", 0}, {"4", 0}, {"", 0}}), 1, 0, {"4", "6"}},
        {"sharp alone beside a 3", Rows({{"3", 0}, {"", 4}}), 1, 0, {"#"}},
        {"15", Rows({{"15", 0}}), 1, 0, {"13"}},
        {"dash in the top row", Rows({{"6", 0}, {"", 0}, {"-", 0}}), 0, 0, {}},
        {"slash", Rows({{"/", 0}}), 1, 1, {}},
        {"zero", Rows({{"0", 0}}), 1, 0, {"0"}},
        {"7 flat", Rows({{"7b", 0}}), 1, 0, {"7b"}},
        {"7 with the flat button and a plus", Rows({{"7", 2}, {"4", 6}}), 1, 0, {"4+", "7b"}},
        {"nothing", Rows({}), 1, 0, {}},
    };
    for (const Case& c : cases) {
        FigureRows rows = c.rows;
        // The sevens and the "old" figure are values Close does not produce in these cases. They
        // show that it writes all three outputs, also when the list of figures ends up empty.
        int chordFlag = 7;
        int anticipation = 7;
        std::vector<std::string> figures = {"old"};
        figurerows::Close(rows, chordFlag, anticipation, figures);
        EXPECT_EQ(chordFlag, c.chordFlag) << c.name;
        EXPECT_EQ(anticipation, c.anticipation) << c.name;
        EXPECT_EQ(figures, c.figures) << c.name;
    }
}

// The grammar of a row, written out: nothing, a mark, an accidental alone or after a number, or a
// number from 1 with at most a plus. Over random rows of such pieces and of others, a row that is no
// entry is neither normalised away nor stored, and every entry is stored as its figure.
TEST(FigureRowsTest, NoTypedEntryIsLostOrTakenForAnotherFigure) {
    // Blanks may surround an entry or stand before its sign, but not between digits. "0" alone is
    // a mark and "00" is no entry, since a number needs a digit from 1 to 9. Before an accidental
    // even a zero is accepted, so "0b" matches, whereas "0+" does not.
    const std::regex entry(R"(^ *(-|/|0|[0-9]* *(bb|b|N|#|x)|[0-9]*[1-9][0-9]*( *\+)?)? *$)");
    // "4 6" would turn into 46 if blanks were simply removed before reading, and the eleven nines
    // exceed a 32-bit integer. Joining up to three pieces makes longer numbers still.
    const char* pieces[] = {"",  "-",  "/", "0", "00", "1", "3", "6", "7", "13", "15", "99999999999",
                            "b", "bb", "N", "#", "x",  "+", " ", "q", ".", "4 6"};
    // The fixed seed gives the same rows on every run, so a failing trial can be repeated.
    std::mt19937 random(20240611);
    const auto randomText = [&] {
        std::string text;
        for (unsigned k = random() % 4; k > 0; --k) {
            text += pieces[random() % std::size(pieces)];
        }
        return text;
    };
    /// The figure number of a row's text without blanks, or of a stored figure: its digits (at most 13)
    /// or, without a number, 3 for an accidental typed or chosen alone; 0 for none.
    const auto number = [](const std::string& text, int button) {
        // At most 12 digits are taken, which keeps the value below 10^12 and within long long
        // however long the text is. If the text is all digits, end is npos and the minimum is 12.
        const std::size_t end = text.find_first_not_of("0123456789");
        long long value = 0;
        for (const char c : text.substr(0, std::min<std::size_t>(end, 12))) {
            value = value * 10 + (c - '0');
        }
        if (value == 0) {
            // Button 6, the plus, is left out because a plus alone is no figure. A "-" or "/"
            // would also count as 3 here, but trials with such a mark end before the numbers are
            // compared.
            const bool accidental = end != std::string::npos || (text.empty() && button >= 1 && button <= 5);
            return accidental ? 3 : 0;
        }
        return static_cast<int>(std::min<long long>(value, figurerows::kLargestFigure));
    };
    int refused = 0;
    int stored = 0;
    for (int trial = 0; trial < 8000; ++trial) {
        FigureRows rows;
        for (FigureRow& row : rows) {
            row = {randomText(), static_cast<int>(random() % figurerows::kButtonCount)};
        }
        SCOPED_TRACE("\"" + rows[0].text + "\" \"" + rows[1].text + "\" \"" + rows[2].text + '"');
        bool allEntries = true;
        for (const FigureRow& row : rows) {
            ASSERT_EQ(figurerows::IsEntry(row.text), std::regex_match(row.text, entry))
                << '"' << row.text << '"';
            allEntries = allEntries && std::regex_match(row.text, entry);
        }
        // Normalise and Close each get their own copy, so Close is tested on the rows as typed and
        // not on rows that were normalised beforehand.
        FigureRows normalised = rows;
        figurerows::Normalise(normalised);
        int chordFlag = 7;
        int anticipation = 7;
        std::vector<std::string> figures = {"old"};
        FigureRows closed = rows;
        ASSERT_EQ(figurerows::Close(closed, chordFlag, anticipation, figures), allEntries);
        if (!allEntries) {
            ++refused;
            // One unreadable row is enough to refuse all of them. The rows and the outputs must
            // then be exactly as before the call, so the symbol keeps its old figures.
            EXPECT_EQ(normalised, rows) << "kept as typed";
            EXPECT_EQ(closed, rows);
            EXPECT_EQ(figures, std::vector<std::string>{"old"}) << "nothing stored";
            EXPECT_EQ(chordFlag, 7);
            continue;
        }
        ++stored;
        EXPECT_EQ(figurerows::FirstUnreadableRow(normalised), -1) << "normalised rows are entries";
        bool marked = false;
        bool accidentalAlone = false;
        std::vector<int> expected;
        std::vector<bool> plainThirds;
        for (const FigureRow& row : rows) {
            std::string text = row.text;
            std::erase(text, ' ');
            marked = marked || text == "-" || text == "/" || text == "0";
            const bool digitsOnly = text.find_first_not_of("0123456789") == std::string::npos;
            const bool noNumber = text.find_first_of("123456789") == std::string::npos;
            if (const int n = number(text, row.button); n != 0) {
                expected.push_back(n);
                accidentalAlone = accidentalAlone || noNumber;
                // This list grows in step with expected, one flag for each number. A 3 counts as
                // plain only with its digit typed and neither a suffix nor a button; "3b" or a 3
                // with a button is a figure of its own.
                plainThirds.push_back(n == 3 && !noNumber && digitsOnly && row.button == 0);
            }
        }
        // A lone accidental stands for the third: a plain 3 beside it is the same figure.
        for (std::size_t k = expected.size(); accidentalAlone && k-- > 0;) {
            // Going from the back keeps the remaining indexes of both lists aligned after an
            // erase. With the rows "3", an empty row with "#" and "6", expected is {3, 3, 6} and
            // becomes {3, 6}.
            if (plainThirds[k]) {
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        if (marked) {
            // A dash or slash leaves no figures and a zero leaves "0". Random rows can hold
            // several marks, and which of them wins is not tested here.
            EXPECT_TRUE(figures.empty() || figures == std::vector<std::string>{"0"});
            continue;
        }
        std::vector<int> numbers;
        for (const std::string& figure : figures) {
            numbers.push_back(number(figure, 0));
        }
        // Only expected is sorted. The stored numbers stay in the order Close gave them, so the
        // comparison also checks that they rise from the bottom.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(numbers, expected) << "every entry stored as its figure, from the bottom";
    }
    // These counts guard the test itself: if the random texts were nearly all refused or nearly
    // all accepted, one of the two branches would hardly be exercised.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(stored, 1000);
}

TEST(FigureRowsTest, ASymbolIsShownRowByRow) {
    // The arguments are the chord flag, the anticipation and the figures. The first two take
    // precedence, so the "6" is not shown beside a dash or a slash.
    EXPECT_EQ(figurerows::ShowFigures(0, 0, {"6"}), Rows({{"-", 0}}));
    EXPECT_EQ(figurerows::ShowFigures(1, 1, {"6"}), Rows({{"/", 0}}));
    EXPECT_EQ(figurerows::ShowFigures(1, 0, {"4+", "6", "9x"}), Rows({{"4", 6}, {"6", 0}, {"9", 5}}));
    EXPECT_EQ(figurerows::ShowFigures(1, 0, {"bb", "7N"}), Rows({{"", 1}, {"7", 3}}));
    // A suffix that is none of the six shows its digits with no button, and is lost on closing.
    FigureRows rows = figurerows::ShowFigures(1, 0, {"7abc", "3", "5", "8"});
    // There are three rows, so the fourth figure, "8", has no place and is missing after closing
    // as well. Showing keeps the stored order; the sorting to 3, 5, 7 happens in Close.
    EXPECT_EQ(rows, Rows({{"7", 0}, {"3", 0}, {"5", 0}}));
    int chordFlag = 0;
    int anticipation = 0;
    std::vector<std::string> figures;
    figurerows::Close(rows, chordFlag, anticipation, figures);
    EXPECT_EQ(figures, (std::vector<std::string>{"3", "5", "7"}));
}

TEST(FigureRowsTest, ButtonsStandForTheSuffixes) {
    // The position in this list is the button number, and the loop checks both directions so that
    // showing and storing a suffix agree.
    const char* suffixes[] = {"", "bb", "b", "N", "#", "x", "+"};
    for (int button = 0; button < figurerows::kButtonCount; ++button) {
        EXPECT_EQ(figurerows::SuffixOfButton(button), suffixes[button]);
        EXPECT_EQ(figurerows::ButtonOfSuffix(suffixes[button]), button);
    }
    // Numbers outside 0 to 6 give no suffix, and an unknown suffix gives button 0, the same as
    // having none.
    EXPECT_EQ(figurerows::SuffixOfButton(7), "");
    EXPECT_EQ(figurerows::SuffixOfButton(-1), "");
    EXPECT_EQ(figurerows::ButtonOfSuffix("##"), 0);
}

} // namespace
