// Engraving rules of the layout pass that keep marks apart: staves that end with the score, rests
// that fill a bar in the middle of it, and the accidentals and dots of heads set side by side; checked
// on recordings of small scores.
#include "tests/view/LayoutFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

/// A score in 4/4 without key: the first column at x 79 (system y 110, lower staff top 220), system 1
/// at y 390.
class EngravingTest : public LayoutTest {
protected:
    void Note(int v, int line, int length, int accidental = 0) { AddNote(v, 0, line, length, accidental); }

    /// The right ends of the staff lines drawn for the system whose top line lies at `systemY`.
    std::vector<double> StaffLineEnds(int systemY) const {
        std::vector<double> ends;
        for (const std::string& line : Calls("line 26.00 ")) {
            std::istringstream fields(line.substr(5));
            double x1 = 0.0;
            double y1 = 0.0;
            double x2 = 0.0;
            double y2 = 0.0;
            fields >> x1 >> y1 >> x2 >> y2;
            const int dy = static_cast<int>(y1) - systemY;
            const int onStaff = dy >= 110 ? dy - 110 : dy;
            const bool staffLine = y1 == y2 && x2 > x1 && onStaff >= 0 && onStaff <= 24 && onStaff % 6 == 0;
            if (staffLine) {
                ends.push_back(x2);
            }
        }
        return ends;
    }
};

TEST_F(EngravingTest, StaffLinesEndAtTheBarLineThatClosesTheScore) {
    struct Case {
        const char* name;
        int quarters;
        int barLineType; ///< of the bar line after the last quarter; -1 none
        double lastSystemEnd;
    };
    // Four quarters from 79: the bar line stands at 79 + 4 × 28 - 1 = 190.
    const Case cases[] = {
        {"a final bar line: to its thick line", 4, CTaktstrich::kFinal, 191.0},
        {"a plain bar line", 4, CTaktstrich::kPlain, 190.0},
        {"a repeat sign: to its thick line", 4, CTaktstrich::kRepeatEnd, 194.0},
        {"no bar line at the end: the whole staff", 4, -1, 496.0},
        {"on the second system (15 quarters fill system 0, 3 more from 63): 63 + 3 × 28 - 1, + 1", 18,
         CTaktstrich::kFinal, 147.0},
    };
    for (const Case& c : cases) {
        NewScore();
        AddNotes(0, c.quarters, kQuarter);
        if (c.barLineType >= 0) {
            doc->InsertTaktstrich(static_cast<unsigned>(c.quarters * kQuarter), c.barLineType, false);
        }
        Record(WholeScoreOnScreen());
        const bool twoSystems = NoteAt(0, c.quarters - 1).first == 1;
        if (twoSystems) {
            EXPECT_EQ(StaffLineEnds(110), std::vector<double>(10, 496.0)) << c.name << ": system 0";
        }
        EXPECT_EQ(StaffLineEnds(twoSystems ? 390 : 110), std::vector<double>(10, c.lastSystemEnd)) << c.name;
        // Under everything else of the system: the staff lines come before its first note.
        const std::size_t firstLine =
            recording.find(twoSystems ? "line 26.00 390.00 " : "line 26.00 110.00 ");
        const std::size_t firstHead = recording.find("glyph large 162 ", firstLine);
        EXPECT_LT(firstLine, firstHead) << c.name;
    }
}

TEST_F(EngravingTest, ARestThatFillsItsBarIsAWholeRestInTheMiddleOfTheBar) {
    struct Case {
        const char* name;
        int numerator;
        int restLength;
        const char* expected; ///< the rest's call; empty: no whole rest
    };
    // The tenor's quarters make the columns; bar lines every bar. The bar begins 13 before the first
    // column (79 - 13 = 66) and ends at its bar line; the whole rest's middle lies 4.4 after its point.
    const Case cases[] = {
        // 4/4: bar line at 79 + 4 × 28 - 1 = 190; (66 + 190) / 2 - 4.4 = 123.6. Soprano on the fourth
        // line (y 116), alto on the second (y 128).
        {"4/4, soprano", 4, kWhole, "glyph large 73 123.60 84.50 #FF000000"},
        {"3/4: a dotted half filling the bar is a whole rest too", 3, 36,
         "glyph large 73 109.60 84.50 #FF000000"},
        {"a half rest in 4/4 fills no bar", 4, kHalf, ""},
    };
    for (const Case& c : cases) {
        NewScore();
        doc->SetTimeSignature(c.numerator, 4);
        const int bar = c.numerator * kQuarter;
        AddRest(0, c.restLength);
        AddRest(1, c.restLength);
        AddNotes(2, 2 * c.numerator, kQuarter);
        AddBarLines(bar, 2 * bar);
        Record(WholeScoreOnScreen());
        const std::vector<std::string> wholeRests = Calls("glyph large 73 ");
        if (c.expected[0] == '\0') {
            EXPECT_TRUE(wholeRests.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(wholeRests.size(), 2u) << c.name;
        EXPECT_EQ(wholeRests[0], c.expected) << c.name;
        // The alto's rest, at the same x, hangs from the second line.
        EXPECT_EQ(wholeRests[1].substr(0, 22), std::string(c.expected).substr(0, 22)) << c.name;
        EXPECT_NE(wholeRests[1].find(" 96.50 "), std::string::npos) << c.name << ": " << wholeRests[1];
        EXPECT_EQ(NoteAt(0, 0), Place(0, 79)) << c.name << ": the record keeps the column's x";
    }
}

TEST_F(EngravingTest, AWholeBarRestKeepsClearOfTheOtherVoicesNotesInItsBar) {
    struct Case {
        const char* name;
        int restVoice;
        std::vector<int> otherLines; ///< the other voice's four quarters
        int restLine;
    };
    // A head reaches a step above and below its line; the rest hangs a step below its line.
    const Case cases[] = {
        {"alto rest, soprano about the middle line", 1, {14, 15, 16, 14}, 12},
        {"alto rest, soprano high", 1, {18, 19, 20, 18}, 12},
        {"alto rest, soprano low: under its lowest note", 1, {14, 11, 15, 14}, 8},
        {"soprano rest, alto about the middle line: over its highest note", 0, {12, 14, 13, 12}, 18},
        {"soprano rest, alto low", 0, {10, 11, 12, 10}, 16},
        {"bass rest, tenor above the middle", 3, {15, 16, 17, 15}, 12},
    };
    for (const Case& c : cases) {
        NewScore();
        AddRest(c.restVoice, kWhole);
        for (const int line : c.otherLines) {
            Note(c.restVoice ^ 1, line, kQuarter);
        }
        AddBarLines(kWhole, kWhole);
        Record(WholeScoreOnScreen());
        const int staffTop = c.restVoice >= 2 ? 220 : 110;
        std::ostringstream expected;
        expected.setf(std::ios::fixed);
        expected.precision(2);
        expected << "glyph large 73 123.60 " << staffTop - 3 * c.restLine + 54 - 31.5 << " #FF000000";
        EXPECT_TRUE(Drew(expected.str())) << c.name << ": " << expected.str();
    }
}

TEST_F(EngravingTest, AccidentalsAndDotsOfHeadsSideBySideKeepClearOfBothHeads) {
    // Soprano F sharp on the middle line, alto E flat a step below, both dotted quarters: the alto's
    // head moves 12 beside the soprano's. Column x: 79 + 7 (accidentals) + 9 (room for the second
    // accidental) = 95.
    Note(0, 14, 18, 1);
    Note(1, 13, 18, -1);
    Record(WholeScoreOnScreen());
    ASSERT_EQ(NoteAt(0, 0), Place(0, 95));
    EXPECT_TRUE(Drew("glyph large 162 92.15 90.50 #FF000000")) << "the soprano's head at the column";
    EXPECT_TRUE(Drew("glyph large 163 104.15 93.50 #FF000000")) << "the alto's head 12 beside it";
    EXPECT_TRUE(Drew("glyph large 83 86.00 90.50 #FF000000")) << "the soprano's sharp before its head";
    EXPECT_TRUE(Drew("glyph large 81 77.00 93.50 #FF000000")) << "the alto's flat before the sharp";
    // Both dots after the alto's head: the soprano's in the space above its line, the alto's in its
    // own space.
    EXPECT_TRUE(Drew("circle 117.00 118.50 3.00 #FF000000"));
    EXPECT_TRUE(Drew("circle 117.00 124.50 3.00 #FF000000"));
    EXPECT_EQ(Calls("circle ").size(), 2u);
}

} // namespace
