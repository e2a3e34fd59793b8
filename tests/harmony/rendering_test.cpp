// Drawing items of the harmony symbols in the five display forms, compared with golden item lists.
//
// The golden files in rendering_data/ are measured without a text measurer. Set VARNEL_UPDATE_GOLDEN=1
// to rewrite them from the current renderers.
#include "harmony/chords/TextMeasurer.h"
#include "harmony/rendering/FunktionRenderers.h"
#include "harmony/symbols/CFunktionGeneralbass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shared by the jazz tests. In this key the jazz renderer writes degree 2 as "D" and degree 5 as
// "/G" in the bass, so the expected strings can be worked out by hand.
const Tonart kCMajor(0, false);

// The item list followed by the width counter, as the golden files hold them.
std::string Dump(const CFunktionRenderObjects& objects, int width) {
    // Describe ends its last item with a newline, so the counter stands on a line of its own.
    return objects.Describe() + "width " + std::to_string(width) + "\n";
}

// In update mode the file is written first and then read back, so the comparison accepts whatever
// the renderers produce. The literal checks that some tests make after this call are not rewritten
// and still catch a change.
void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::filesystem::path path =
        std::filesystem::path(VARNEL_TEST_DATA_DIR) / "rendering_data" / (name + ".txt");
    // Only the presence of the variable counts, so a value of 0 also rewrites the files.
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the read below. Binary mode keeps "\n" the same on every platform.
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream in(path, std::ios::binary);
    // This assertion leaves only the helper. The calling test goes on with its own checks.
    ASSERT_TRUE(in.good()) << path;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << name;
}

// The arguments are positional and nearly all of one type, so a swapped pair still compiles. The
// calls in these tests pass an absent added tone as 0 with alteration 1.
FunktionFields Funktion(uint8_t type, uint8_t parallel, uint8_t bass, uint8_t z1, uint8_t alt1, uint8_t z2,
                        uint8_t alt2, uint8_t inter = 0, uint8_t shortened = 0) {
    FunktionFields f;
    f.function_type = type;
    f.parallel = parallel;
    f.inter = inter;
    f.bass = bass;
    f.z1 = z1;
    f.alt1 = alt1;
    f.z2 = z2;
    f.alt2 = alt2;
    f.shortened = shortened;
    return f;
}

// Sets bass_isakkord, without which the renderer treats the symbol as empty even when it holds
// figures.
CFunktionGeneralbass Figured(std::vector<std::string> figures, uint8_t anticipation = 0) {
    CFunktionGeneralbass symbol;
    symbol.bass_isakkord = 1;
    symbol.bass_isvorrausnahme = anticipation;
    symbol.figures = std::move(figures);
    return symbol;
}

// ---- Golden item lists ----

TEST(RenderingGolden, DoubleDominantWithThirdInTheBass) {
    CFunktionRenderObjects objects;
    int width = 0;
    RenderStandardFunktion(Funktion(8, 0, 3, 0, 1, 0, 1), objects, width);
    ExpectGolden("double_dominant_bass3", Dump(objects, width));
    // Stops the test before the index below could run past the list.
    ASSERT_EQ(objects.GetCount(), 3);
    // After the text come size 14, x 5 and y 14. The last two numbers are zero for the text items
    // checked in these tests.
    EXPECT_EQ(objects.GetItems()[2], (FunktionRenderItem{0, "3", 14, 5, 14, 0, 0}));
}

TEST(RenderingGolden, FunctionTheoryForms) {
    // The five symbols go through one list and one counter, so the golden file also pins how a
    // call continues from what the one before it left.
    CFunktionRenderObjects objects;
    int width = 0;
    RenderStandardFunktion(Funktion(3, 0, 0, 9, 0, 7, 1, 0, 1), objects, width); // shortened D with b9 and 7
    RenderStandardFunktion(Funktion(4, 1, 5, 0, 1, 7, 2, 0, 0), objects, width); // tP with raised 7
    RenderStandardFunktion(Funktion(3, 0, 0, 0, 1, 7, 1, 4, 0), objects, width); // D7 of Sp
    RenderStandardFunktion(Funktion(5, 0, 3, 15, 1, 0, 1), objects, width);      // Neapolitan sixth
    RenderStandardFunktion(Funktion(7, 0, 0, 0, 1, 0, 1, 0, 1), objects, width); // shortened SS
    ExpectGolden("function_theory_forms", Dump(objects, width));
}

TEST(RenderingGolden, ShortenedRomanSeven) {
    CFunktionRenderObjects objects;
    int width = 0;
    RomanFields roman;
    roman.degree = 7;
    roman.shortened = 1;
    RenderRomanFunktion(roman, objects, width);
    ExpectGolden("roman_vii_shortened", Dump(objects, width));
    ASSERT_EQ(objects.GetCount(), 2);
    // This item has no text and size 0. Its last two numbers, zero in the text items, are 25 and 2
    // here.
    EXPECT_EQ(objects.GetItems()[1], (FunktionRenderItem{0, "", 0, -2, -14, 25, 2}));
}

TEST(RenderingGolden, RomanAndDegreeForms) {
    CFunktionRenderObjects objects;
    int width = 0;
    RomanFields roman;
    roman.degree = 2;
    roman.rootAlteration = kAlterationLowered;
    roman.thirdAlteration = kAlterationRaised;
    roman.inversion = 2;
    roman.added1 = {9, kAlterationLowered};
    roman.added2 = {7, kAlterationNatural};
    RenderRomanFunktion(roman, objects, width);
    StufenFields stufen;
    stufen.degree = 12;
    stufen.thirdAlteration = kAlterationLowered;
    stufen.figures = {AddedTone{6, kAlterationRaised}, AddedTone{4, kAlterationNatural},
                      AddedTone{13, kAlterationLowered}};
    // The degree symbol is drawn into the list and counter the Roman symbol has just used, so the
    // order of the two calls is part of the golden file.
    RenderStufenFunktion(stufen, objects, width);
    ExpectGolden("roman_and_degree_forms", Dump(objects, width));
}

TEST(RenderingGolden, JazzWithEmptySuffixes) {
    CFunktionRenderObjects objects;
    int width = 0;
    JazzFields jazz;
    jazz.jazz_base = 5;
    // Null matches how the golden files were measured. With a measurer the x positions and the
    // counter would follow its widths instead.
    RenderJazzFunktion(nullptr, kCMajor, jazz, objects, width);
    ExpectGolden("jazz_empty_suffixes", Dump(objects, width));
    // The first item is the root. Each suffix yields an item even when empty, while a jazz_bass of
    // 0 yields none; with a bass there would be four.
    ASSERT_EQ(objects.GetCount(), 3) << "two empty small texts, no bass";
    EXPECT_EQ(objects.GetItems()[1].text, "");
    EXPECT_EQ(objects.GetItems()[1].size, 14);
}

TEST(RenderingGolden, JazzWithSuffixAndBass) {
    CFunktionRenderObjects objects;
    int width = 0;
    JazzFields jazz;
    jazz.jazz_base = 7;
    jazz.jazz_base_shift = -1;
    jazz.jazz_info1 = "maj7";
    jazz.jazz_info2 = "(#11)";
    jazz.jazz_bass = 2;
    RenderJazzFunktion(nullptr, kCMajor, jazz, objects, width);
    ExpectGolden("jazz_suffix_bass", Dump(objects, width));
}

TEST(RenderingGolden, FiguresSixFour) {
    CFunktionRenderObjects objects;
    // A start other than zero tells a counter left alone from one set to zero, which is what an
    // empty figured symbol does.
    int width = 5;
    RenderGeneralbassFunktion(Figured({"6", "4"}), objects, width);
    ExpectGolden("figures_6_4", Dump(objects, width));
    ASSERT_EQ(objects.GetCount(), 2);
    EXPECT_EQ(objects.GetItems()[0].y, 6);
    EXPECT_EQ(objects.GetItems()[1].y, -7);
    EXPECT_EQ(width, 5) << "figured bass leaves the counter alone";
}

TEST(RenderingGolden, FiguresWithAccidentals) {
    CFunktionRenderObjects objects;
    int width = 0;
    RenderGeneralbassFunktion(Figured({"7b", "11#", "#"}), objects, width);
    RenderGeneralbassFunktion(Figured({"5bb", "3N", "6x", "4+"}), objects, width);
    ExpectGolden("figures_accidentals", Dump(objects, width));
    // Only guards the indexes used below; the exact number of items is left to the golden file.
    ASSERT_GE(objects.GetCount(), 4);
    // An accidental is an item of its own, in font 1 and size 40. Its x follows the digits before
    // it: 11 after the "7" of "7b", and 22 after the "11" of "11#".
    EXPECT_EQ(objects.GetItems()[1], (FunktionRenderItem{1, "Q", 40, 11, 14, 0, 0}));
    EXPECT_EQ(objects.GetItems()[3], (FunktionRenderItem{1, "S", 40, 22, -1, 0, 0}));
}

// ---- Empty and not convertible ----

TEST(Rendering, EmptySymbolsSetTheCounterToZeroAndNotConvertibleDrawsExclamation) {
    struct Case {
        const char* form;
        std::string expected; // the dump of the 66 form
    };
    for (const bool notConvertible : {false, true}) {
        SCOPED_TRACE(notConvertible);
        std::vector<CFunktionRenderObjects> objects(5);
        // Starting at 9 makes both outcomes visible: an empty symbol must bring the counter to 0,
        // a not convertible one must leave it at 9.
        std::vector<int> widths(5, 9);
        // The value 66 in the main field marks a symbol as not convertible, here and in the next
        // three forms.
        RenderStandardFunktion(Funktion(notConvertible ? 66 : 0, 0, 0, 0, 1, 0, 1), objects[0], widths[0]);
        RomanFields roman;
        roman.degree = notConvertible ? 66 : 0;
        RenderRomanFunktion(roman, objects[1], widths[1]);
        StufenFields stufen;
        stufen.degree = notConvertible ? 66 : 0;
        RenderStufenFunktion(stufen, objects[2], widths[2]);
        JazzFields jazz;
        jazz.jazz_base = notConvertible ? 66 : 0;
        RenderJazzFunktion(nullptr, kCMajor, jazz, objects[3], widths[3]);
        CFunktionGeneralbass figured = Figured({"!"});
        // Figured bass has no 66 form; the figure "!" plays that part. In the empty pass the
        // figure is still there, so the flag alone must suppress it.
        figured.bass_isakkord = notConvertible ? 1 : 0;
        RenderGeneralbassFunktion(figured, objects[4], widths[4]);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (notConvertible) {
                ASSERT_EQ(objects[i].GetCount(), 1) << i;
                // The standard form draws the bare mark, the other four put a space before it.
                EXPECT_EQ(objects[i].GetItems()[0].text, i == 0 ? "!" : " !") << i;
                EXPECT_EQ(widths[i], 9) << i;
            } else {
                EXPECT_EQ(objects[i].GetCount(), 0) << i;
                EXPECT_EQ(widths[i], 0) << i;
            }
        }
    }
    CFunktionRenderObjects anticipation;
    int width = 0;
    RenderGeneralbassFunktion(Figured({"6"}, 1), anticipation, width);
    // The anticipation flag wins over the figures: the slash is drawn and the "6" does not appear.
    EXPECT_EQ(Dump(anticipation, width), "text 0 20 0 0 ' /'\nwidth 0\n");
}

// Widths measured by a fake that gives every character 7 pixels.
class FixedWidthMeasurer : public TextMeasurer {
public:
    double MeasureWidth(const TextFont& font, const std::string& text) const override {
        (void)font;
        // The font is ignored, so sizes 20 and 14 measure alike. size() counts bytes, which equals
        // characters for the ASCII texts used here.
        return 7.0 * static_cast<double>(text.size());
    }
};

TEST(Rendering, JazzWidthsComeFromTheMeasurer) {
    const FixedWidthMeasurer measurer;
    JazzFields jazz;
    jazz.jazz_base = 2;
    jazz.jazz_info1 = "m7";
    jazz.jazz_bass = 5;
    CFunktionRenderObjects objects;
    // Starting at 1 shows that the renderer adds to the counter, 1 + 31 = 32, while the item
    // positions still begin at x 0.
    int width = 1;
    RenderJazzFunktion(&measurer, kCMajor, jazz, objects, width);
    // g: "D" 7 + 2 = 9, "m7" 14 -> 23, "" 0, "/G" at 23, 14 -> 37; the counter grows by 31.
    EXPECT_EQ(objects.Describe(),
              "text 0 20 0 0 'D'\ntext 0 14 9 -5 'm7'\ntext 0 14 23 -5 ''\ntext 0 20 23 0 '/G'\n");
    EXPECT_EQ(width, 32);
}

} // namespace
