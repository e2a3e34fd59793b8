// Tests of the harmony symbols written as text objects: the five forms, their offsets, the key and
// the render items of figured bass.
#include "exchange/notation/SymbolText.h"
#include "harmony/displaymodes/DisplayFields.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "model/values/KeyTables.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

/// Each text object as "content|x|y|height|face", each line object as "line|x1|y1|x2|y2".
Rows RowsOf(const XMLNode& drawObjects) {
    // Rows keep document order, and the tests compare whole vectors, so a symbol piece written in
    // the wrong order fails even when its position is right. Objects that are neither text nor
    // line add no row.
    Rows rows;
    for (const XMLNode* object : drawObjects.FindChildren("drawObj")) {
        if (const XMLNode* text = object->FindChild("text")) {
            const XMLNode* font = text->FindChild("font");
            // Coordinates stay strings instead of being parsed, so the padding to eight characters
            // and the two decimals are part of what is checked: -0.27 has to arrive as "   -0.27".
            rows.push_back(text->FindChild("content")->GetText() + "|" + AttributeOr(text, "x") + "|" +
                           AttributeOr(text, "y") + "|" + AttributeOr(font, "height") + "|" +
                           AttributeOr(font, "face"));
        } else if (const XMLNode* line = object->FindChild("line")) {
            rows.push_back("line|" + AttributeOr(line, "x1") + "|" + AttributeOr(line, "y1") + "|" +
                           AttributeOr(line, "x2") + "|" + AttributeOr(line, "y2"));
        }
    }
    return rows;
}

// Drives the writer through symbol 0 of the fixture's document. A test first stores the symbol's
// content, then calls Write, which changes only mode and layout, so one stored symbol can be
// written several times under different settings.
class SymbolTextTest : public NotationTest {
protected:
    /// Symbol 0 written for a note of staff `staff`.
    Rows Write(int mode, int staff = 1, bool showKey = false, int level = 0) {
        doc->SetFunktionDisplayMode(mode);
        doc->SetFunktionLayout(0, 0, 100, level);
        // A fresh parent for each call keeps rows of an earlier Write out of the result.
        XMLNode drawObjects("drawObjects");
        AddSymbolText(*doc, 0, drawObjects, showKey, staff);
        return RowsOf(drawObjects);
    }
    void Standard(int type, int parallel, int inter, int bass, int z1, int alt1, int z2, int alt2,
                  int shortened) {
        // Symbol 0 is overwritten in full, so table cases can follow each other on the same
        // document without a reset.
        doc->SetFunktionStandard(0, Tonart(), type, parallel, inter, bass, z1, alt1, z2, alt2, shortened);
    }
};

constexpr const char* T = "Times New Roman";

// Must join its parts in the same order and with the same separators as RowsOf. Coordinates are
// passed already padded.
std::string Row(const std::string& content, const char* x, const char* y, const char* height,
                const char* face = T) {
    return content + "|" + x + "|" + y + "|" + height + "|" + face;
}

TEST_F(SymbolTextTest, DominantSeventhSitsBelowTheStaff) {
    Standard(3, 0, 0, 0, 7, 1, 0, 1, 0);
    const Rows staff1 = {Row("D", "   -0.27", "   26.70", "   12.00"),
                         Row("7", "    1.93", "   24.53", "    5.40")};
    EXPECT_EQ(Write(CVarnelDoc::kFunctionTheory, 1), staff1);
    const Rows staff2 = {Row("D", "   -0.27", "   11.80", "   12.00"),
                         Row("7", "    1.93", "    9.63", "    5.40")};
    EXPECT_EQ(Write(CVarnelDoc::kFunctionTheory, 2), staff2) << "14.9 higher on the lower staff";
    // Only the letter is compared here, 26.70 + 4.30 = 31.00.
    EXPECT_EQ(Write(CVarnelDoc::kFunctionTheory, 1, false, 1).front(),
              Row("D", "   -0.27", "   31.00", "   12.00"))
        << "the second drawing row lies 4.3 lower";
}

TEST_F(SymbolTextTest, FunctionTheoryPiecesTakeTheirOffsets) {
    struct Case {
        const char* what;
        // A figure of 0 writes nothing. The alteration beside a figure is 0 for lowered (7 becomes
        // "7>"), 1 for unaltered and 2 for raised (9 becomes "9<"), which is why unused figures
        // carry 1.
        int type, parallel, inter, bass, z1, alt1, z2, alt2, shortened;
        Rows expected;
    };
    // Two figures stack at 24.53 and 25.67, while a second figure standing alone lies at 25.37.
    // Figures 15 and 6 together give the single row "n". The stroke of a shortened chord starts at
    // the same upper left point and falls at 45 degrees, but its length follows the letters: 3.30
    // each way for the double D, about 2.57 for "d". Type 66 yields no rows although a figure is
    // set.
    const Case cases[] = {
        {"Tp with bass third",
         1,
         1,
         0,
         3,
         0,
         1,
         0,
         1,
         0,
         {Row("TP", "   -0.27", "   26.70", "   12.00"), Row("3", "    0.97", "   28.53", "    5.40")}},
        {"dominant of the subdominant, 7 lowered over 9 raised",
         3,
         0,
         1,
         0,
         7,
         0,
         9,
         2,
         0,
         {Row("D", "   -0.27", "   26.70", "   12.00"), Row("7>", "    1.93", "   24.53", "    5.40"),
          Row("9<", "    1.93", "   25.67", "    5.40"), Row("S ", "    1.93", "   27.20", "    7.00")}},
        {"shortened double dominant",
         8,
         0,
         0,
         0,
         0,
         1,
         0,
         1,
         1,
         {Row("D", "   -0.27", "   26.70", "   12.00"), Row("D", "    0.43", "   27.50", "   12.00"),
          "line|   -0.57|   24.37|    2.73|   27.67"}},
        {"shortened minor dominant",
         6,
         0,
         0,
         0,
         0,
         1,
         0,
         1,
         1,
         {Row("d", "   -0.27", "   26.70", "   12.00"), "line|   -0.57|   24.37|    2.00|   26.93"}},
        {"Neapolitan sixth",
         5,
         0,
         0,
         0,
         15,
         1,
         6,
         1,
         0,
         {Row("s", "   -0.27", "   26.70", "   12.00"), Row("n", "    0.97", "   25.20", "    5.40")}},
        {"tG with a lower figure only",
         4,
         4,
         0,
         0,
         0,
         1,
         4,
         1,
         0,
         {Row("tg", "   -0.27", "   26.70", "   12.00"), Row("4", "    2.77", "   25.37", "    5.40")}},
        {"not convertible", 66, 0, 0, 0, 7, 1, 0, 1, 0, {}},
        {"empty", 0, 0, 0, 0, 0, 1, 0, 1, 0, {}},
    };
    for (const Case& c : cases) {
        Standard(c.type, c.parallel, c.inter, c.bass, c.z1, c.alt1, c.z2, c.alt2, c.shortened);
        EXPECT_EQ(Write(CVarnelDoc::kFunctionTheory), c.expected) << c.what;
    }
}

TEST_F(SymbolTextTest, JazzNameAdvancesByItsCharacters) {
    doc->SetFunktionJazz(0, Tonart(), 1, 0, "maj7", "", 3, 0);
    // The suffix is raised and small, and the bass returns to the base line at full height. Its x
    // depends on the suffix before it: "maj7" moves it from 1.77 to 4.07.
    const Rows expected = {Row("C", "   -0.27", "   26.70", "   12.00"),
                           Row("maj7", "    1.77", "   25.73", "    5.40"),
                           Row("/E", "    4.07", "   26.70", "   12.00")};
    EXPECT_EQ(Write(CVarnelDoc::kJazz), expected);
}

TEST_F(SymbolTextTest, KeyComesFirstWhenAsked) {
    doc->SetFunktionJazz(0, Tonart(2, false), 5, 0, "7", "", 0, 0);
    const Rows rows = Write(CVarnelDoc::kJazz, 2, true);
    // Stops the test before the rows are indexed. The three are key, root and the suffix "7".
    ASSERT_EQ(rows.size(), 3u);
    // The key stands to the left at -10.30 and leaves the root at its usual -0.27. Taking the name
    // from GetKeyNameOf ties the test to the key table rather than to a spelling.
    EXPECT_EQ(rows[0], Row(GetKeyNameOf(Tonart(2, false)) + ":", "  -10.30", "   11.80", "   12.00"));
    EXPECT_EQ(rows[1], Row("A", "   -0.27", "   11.80", "   12.00"));
}

TEST_F(SymbolTextTest, NumeralsTakeTheirWidthsAndAccidentals) {
    RomanFields flatSix;
    flatSix.degree = 6;
    flatSix.rootAlteration = kAlterationLowered;
    doc->SetFunktionAsRoman(0, Tonart(), flatSix);
    const Rows roman = Write(CVarnelDoc::kRomanNumerals);
    ASSERT_FALSE(roman.empty());
    EXPECT_EQ(roman[0], Row("VI", "   -0.27", "   26.70", "   12.00"));
    // The flat is a glyph of the music font, placed 21 units left of the numeral (-29/30 against
    // -8/30), so the numeral itself does not move.
    EXPECT_EQ(roman[1], Row("Q", "   -0.97", "   26.33", "    5.40", "brevant"));

    RomanFields dominant;
    dominant.degree = 5;
    dominant.added1 = {7, kAlterationNatural};
    dominant.thirdAlteration = kAlterationRaised;
    dominant.inversion = 2;
    doc->SetFunktionAsRoman(0, Tonart(0, true), dominant);
    const Rows seventh = Write(CVarnelDoc::kRomanNumerals);
    // Width of V is 64: the third's sharp at 55, the figure (in the lower slot) 33 units higher at 58,
    // the inversion at 86.
    const Rows expected = {
        Row("V", "   -0.27", "   26.70", "   12.00"), Row("S", "    1.83", "   25.70", "    5.40", "brevant"),
        Row("7", "    1.93", "   24.17", "    5.40"), Row("b", "    2.87", "   27.07", "    5.40")};
    EXPECT_EQ(seventh, expected);
}

TEST_F(SymbolTextTest, DegreesInLowerCaseTakeTheUpperCaseWidth) {
    struct Case {
        int degree;
        AddedTone figure;
        Rows expected;
    };
    const Case cases[] = {
        {12,
         {7, kAlterationNatural},
         {Row("v", "   -0.27", "   26.70", "   12.00"), Row("7", "    1.93", "   25.27", "    5.40")}},
        {1,
         {7, kAlterationLowered},
         {Row("I", "   -0.27", "   26.70", "   12.00"), Row("7b", "    0.97", "   25.27", "    5.40")}},
    };
    for (const Case& c : cases) {
        StufenFields fields;
        fields.degree = c.degree;
        // Index 2 is the slot at height 25.27. The raised third in the numerals test lifts its
        // figure from there by 33/30 = 1.10 to 24.17.
        fields.figures[2] = c.figure;
        doc->SetFunktionAsStufen(0, Tonart(), fields);
        EXPECT_EQ(Write(CVarnelDoc::kChordDegrees), c.expected) << "degree " << c.degree;
    }
}

TEST(ToTextObjectsTest, ItemsBecomeTextObjectsAtTheFileScale) {
    CFunktionRenderObjects objects;
    // Arguments are content, size, x and y, with positive y pointing down: y -10 ends at 24.90, y
    // 10 at 28.50. Sizes do not scale evenly, since 20, 16 and 14 become 12, 9 and 7.
    objects.AddText("6", 20, 30, -10);
    objects.AddText("4", 14, 0, 10);
    objects.AddText("5", 16, 0, 0);
    // A music font item is lifted by 1.00 from its base line, to 25.70, and size 40 becomes 10.80.
    objects.AddFontText(FunktionRenderItem::kMusicFont, "S", 40, 30, 0);
    // The line item comes out as a text object with empty content and zero height, not as a line
    // object, so the row count still equals the item count.
    objects.AddLine(0, 0, 10, 10);
    XMLNode parent("drawObjects");
    // The scale is not the only factor applied: x 30 becomes 3.60 rather than 1.00, and a y step
    // of 10 becomes 1.80.
    ToTextObjects(objects, parent, 1.0 / 30, 26.7);
    const Rows expected = {
        Row("6", "    3.60", "   24.90", "   12.00"), Row("4", "    0.00", "   28.50", "    7.00"),
        Row("5", "    0.00", "   26.70", "    9.00"), Row("S", "    3.60", "   25.70", "   10.80", "brevant"),
        Row("", "    0.00", "   26.70", "    0.00")};
    EXPECT_EQ(RowsOf(parent), expected);
}

} // namespace
