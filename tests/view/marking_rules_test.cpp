// The score's geometry for the pointer and the marking rules without window: layout points, staff
// lines, click rows, the hover zones, the nearest note, the row walk of Up and Down, and the markings
// of a drag, of the keyboard and of Select all.
#include "tests/view/LayoutFixture.h"
#include "view/entry/CursorWalk.h"
#include "view/entry/ScoreGeometry.h"
#include "view/entry/ScoreMarking.h"
#include "view/layout/SelectionBand.h"

#include <optional>

namespace {

// The expected numbers in the ScoreGeometry tests are worked out from these two distances. The
// second system of a page lies 170 + 110 = 280 below the first, and a lower staff 110 below its
// upper one, so a change to either value means working the tables out again.
constexpr int kS = 170; // system distance
constexpr int kD = 110; // staff distance

// Pages are 529 wide, eight to a row, with two systems each. The point (529 × 7 + 5, 1000) is in
// the second row of pages; 1000 − 630 = 370 is past 354, so it falls in the lower system of the
// eighth page: 16 + 2 × 7 + 1 = 31, at height 370 − 280 = 90. The lower system takes over at 354
// but counts its heights from 280, so they begin at 74. Negative coordinates are clamped to 0.
TEST(ScoreGeometry, PointsBecomeSystemsPagesAndHeights) {
    struct Case {
        int x;
        int y;
        geometry::LayoutPoint point;
    };
    // H = 170 + 220 + 240 = 630; the second system from y 354 on.
    const Case cases[] = {
        {0, 0, {0, 0, 0}},        {600, 100, {2, 71, 100}},  {100, 353, {0, 100, 353}},
        {100, 354, {1, 100, 74}}, {100, 640, {16, 100, 10}}, {529 * 7 + 5, 1000, {31, 5, 90}},
        {-20, -5, {0, 0, 0}},     {1058, 629, {5, 0, 349}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry::PointToLayout(c.x, c.y, kS, kD), c.point) << c.x << ", " << c.y;
    }
    EXPECT_EQ(geometry::PageHeight(kS, kD), 630);
    // System 17 is the lower one on the ninth page, which opens the second row of pages: one page
    // height down plus 280, with its left edge back at 0.
    EXPECT_EQ(geometry::SystemSlotTop(17, kS, kD), 630 + 280);
    EXPECT_EQ(geometry::PageLeft(17), 0);
    EXPECT_EQ(geometry::PageLeft(5), 1058);
}

TEST(ScoreGeometry, HeightsGiveStaffLinesRowsAndZones) {
    struct Line {
        int y;
        bool lower;
        int line;
    };
    const Line lines[] = {{80, false, 28},  {110, false, 18}, {111, false, 18},
                          {112, false, 17}, {134, false, 10}, {164, false, 0},
                          {220, true, 18},  {244, true, 10},  {79, false, 28}};
    for (const Line& c : lines) {
        EXPECT_EQ(geometry::StaffPositionFromY(c.y, c.lower, kD), c.line) << c.y;
    }
    // Both sides of each boundary are tested: 122, 177, 232 and 280. Below the bass the result is
    // 5, the symbol row's number as a caret row; RowSetFromRows counts that same row as 4.
    const int rows[][2] = {{100, 0}, {121, 0}, {122, 1}, {176, 1}, {177, 2},
                           {231, 2}, {232, 3}, {279, 3}, {280, 5}, {400, 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(geometry::RowOfClick(row[0], kD), row[1]) << row[0];
    }
    struct Zone {
        int y;
        int voice;
        bool in;
    };
    // The two voices of a staff share one zone, 79 to 165 for the upper staff and 110 more, 189 to
    // 275, for the lower.
    const Zone zones[] = {{78, 0, false},  {79, 0, true},  {165, 1, true}, {166, 1, false},
                          {150, 2, false}, {189, 2, true}, {275, 3, true}, {276, 3, false}};
    for (const Zone& z : zones) {
        EXPECT_EQ(geometry::IsInStaffOfVoice(z.y, z.voice, kD), z.in) << z.y << " voice " << z.voice;
    }
}

TEST(ScoreGeometry, TheHoverMarkStandsInTheLedgerZones) {
    struct Case {
        int x;
        int y;
        int lastSystem;
        std::optional<geometry::HoverPlace> place;
    };
    // The mark snaps to fixed heights instead of following the pointer: 77, 90 and 107 all give
    // 80, while 108 gives none. Measured from the system's top the heights are 80, 140, 190 and
    // 250. System 18 adds 529 to x and 630 to y, hence 710. A system after lastSystem gets no
    // mark, nor do x 49 and 495 at the sides.
    const Case cases[] = {
        {100, 90, 0, {{100, 80}}},
        {100, 77, 0, {{100, 80}}},
        {100, 107, 0, {{100, 80}}},
        {100, 108, 0, {}},
        {100, 150, 0, {{100, 140}}},
        {100, 200, 0, {{100, 190}}},
        {100, 260, 0, {{100, 250}}},
        {49, 90, 0, {}},
        {495, 90, 0, {}},
        {100, 370, 0, {}},
        {100, 370, 1, {{100, 360}}},
        {629, 720, 18, {{629, 710}}},
        {629, 720, 17, {}},
        {100, 120, 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry::HoverMarkAt(c.x, c.y, kS, kD, c.lastSystem), c.place) << c.x << ", " << c.y;
    }
}

TEST(MarkingRules, RowSetsRangesAndAnchors) {
    // The voices are bits 1, 2, 4 and 8, the symbol row is 16. Only certain sets exist: one row,
    // the two voices of a staff, all four voices, or everything. Rows 0 and 2 cross the staves and
    // widen to 15 instead of 1 + 2 + 4 = 7; a voice together with the symbol row widens to 31.
    const int pairs[][3] = {{0, 0, 1},  {1, 1, 2},  {0, 1, 3},  {1, 0, 3},  {2, 2, 4},  {3, 3, 8},
                            {2, 3, 12}, {0, 2, 15}, {1, 3, 15}, {4, 4, 16}, {3, 4, 31}, {0, 4, 31}};
    for (const auto& p : pairs) {
        EXPECT_EQ(marking::RowSetFromRows(p[0], p[1]), p[2]) << p[0] << "-" << p[1];
    }
    const int ranges[][3] = {{1, 0, 0},  {2, 1, 1},  {3, 0, 1},  {4, 2, 2},   {8, 3, 3},   {12, 2, 3},
                             {15, 0, 3}, {16, 4, 4}, {31, 0, 4}, {5, -1, -1}, {0, -1, -1}, {-1, -1, -1}};
    for (const auto& r : ranges) {
        // No case expects 7, so the checks also show that both outputs are written when the mask
        // is refused: they become -1.
        int first = 7;
        int last = 7;
        EXPECT_EQ(marking::MarkingToVoiceRange(r[0], first, last), r[1] != -1) << r[0];
        EXPECT_EQ(first, r[1]) << r[0];
        EXPECT_EQ(last, r[2]) << r[0];
    }
    // The anchor is the edge of the marked rows away from the current row. For 12, rows 2 and 3, a
    // current row of 0 or 1 above them gives 3, and 5 below them gives 2. A mask that is no row
    // set, such as 7, gives -1.
    const int anchors[][3] = {{1, 0, 0},  {2, 3, 1},  {3, 2, 0},  {4, 0, 2},  {8, 0, 3},
                              {12, 0, 3}, {12, 1, 3}, {12, 2, 2}, {12, 5, 2}, {15, 3, 0},
                              {16, 0, 5}, {31, 5, 0}, {7, 0, -1}};
    for (const auto& a : anchors) {
        EXPECT_EQ(marking::KeyboardAnchorRow(a[0], a[1]), a[2]) << a[0] << " current " << a[1];
    }
}

/// Eight quarters on line 14 in every voice, laid out.
class MarkedScoreTest : public LayoutTest {
protected:
    MarkedScoreTest() {
        for (int v = 0; v < 4; ++v) {
            AddNotes(v, 8, kQuarter);
        }
        // Notes get their places from the layout pass, so it has to follow the insertions.
        Record(WholeScoreOnScreen());
    }
    // The system is dropped here, so these values compare only between notes on the same system.
    int X(int v, int i) const { return NoteAt(v, i).second; }
};

TEST_F(MarkedScoreTest, ADragMarksTheRowsOfItsHeightsBetweenItsElements) {
    const int d = doc->GetStaffDistance();
    struct Case {
        const char* name;
        int x1;
        int x2;
        int y1;
        int y2;
        ScoreMarking marking;
    };
    const int x1 = X(0, 1) - 10;
    const int x2 = X(0, 2) + 10;
    // A marking reaches from 4 left of its first element to 16 right of its last. The drag starts
    // 10 outside notes 1 and 2, yet the edges come from the notes and not from the pointer.
    const ScoreMarking two{15, 0, X(0, 1) - 4, 0, X(0, 2) + 16};
    const Case cases[] = {
        {"soprano down to the tenor: the four voices", x1, x2, 100, d + 100, two},
        {"backwards the same", x2, x1, d + 100, 100, two},
        {"within the alto, 20 high", x1, x2, 140, 160, {2, 0, X(1, 1) - 4, 0, X(1, 2) + 16}},
        {"alto to tenor: widened upward", x1, x2, 150, 200, two},
        {"tenor and bass", x1, x2, d + 90, d + 150, {12, 0, X(2, 1) - 4, 0, X(2, 2) + 16}},
        {"between two notes: nothing", X(0, 1) + 2, X(0, 2) - 3, 100, 110, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marking::ComputeMarkedRange(*doc, 0, 0, c.x1, c.x2, c.y1, c.y2), c.marking) << c.name;
    }
    EXPECT_EQ(marking::ComputeMarkedRange(*doc, 0, 0, x1, x2, 100, d + 180).mask, 31)
        << "below the bass: the symbol row too";
}

TEST_F(MarkedScoreTest, TheKeyboardMarksFromTheAnchorToJustBeforeTheCaret) {
    EXPECT_EQ(marking::KeyboardMarking(*doc, 0, 1, 0, 4), (ScoreMarking{1, 0, X(0, 1) - 4, 0, X(0, 4) - 6}));
    // Anchor and caret swapped give the same span: the later of the two indices stays outside, so
    // notes 1 to 3 are marked and the end lies 6 before note 4.
    EXPECT_EQ(marking::KeyboardMarking(*doc, 0, 4, 0, 1), (ScoreMarking{1, 0, X(0, 1) - 4, 0, X(0, 4) - 6}));
    EXPECT_EQ(marking::KeyboardMarking(*doc, 1, 2, 2, 3).mask, 15);
    EXPECT_EQ(marking::KeyboardMarking(*doc, 3, 0, 5, 2).mask, 31);
    EXPECT_EQ(marking::KeyboardMarking(*doc, 0, 3, 0, 3), ScoreMarking{});
}

TEST_F(MarkedScoreTest, BandsRunFromTheStartOverWholeSystemsToTheEnd) {
    const SelectionBand rows = GetSelectionBand(*doc, 15);
    const std::vector<marking::Band> bands = marking::MarkingBands(*doc, {15, 0, 300, 2, 120});
    // The bands are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(bands.size(), 3U);
    EXPECT_EQ(bands[0], (marking::Band{300, 110 + rows.top, 498, 110 + rows.bottom}));
    EXPECT_EQ(bands[1], (marking::Band{49, 390 + rows.top, 498, 390 + rows.bottom}));
    // System 2 opens the second page: x moves right by 529 and the height returns to that of
    // system 0.
    EXPECT_EQ(bands[2], (marking::Band{529 + 49, 110 + rows.top, 529 + 120, 110 + rows.bottom}));
    EXPECT_TRUE(marking::MarkingBands(*doc, {}).empty());
    EXPECT_TRUE(marking::MarkingBands(*doc, {5, 0, 10, 0, 20}).empty()) << "no such row set";
}

TEST_F(MarkedScoreTest, SelectAllReachesFromTheFirstToTheLastElement) {
    const ScoreMarking all = marking::SelectAllMarking(*doc);
    EXPECT_EQ(all.mask, 31);
    EXPECT_EQ(std::make_pair(all.startSystem, all.startX), std::make_pair(0, X(0, 0) - 4));
    const Place last = NoteAt(0, 7);
    // Pairs compare the system first and x second. The end may lie beyond the last note, since
    // mask 31 takes in the symbol row as well.
    EXPECT_GE(std::make_pair(all.endSystem, all.endX), std::make_pair(last.first, last.second + 16));
}

TEST_F(LayoutTest, SelectAllOfAnEmptyScoreMarksNothingAndOfSymbolsTheirSpan) {
    EXPECT_EQ(marking::SelectAllMarking(*doc), ScoreMarking{});
    doc->FillFunktionenUpTo(2);
    doc->SetFunktionLayout(0, 0, 120, 0);
    doc->SetFunktionLayout(1, 0, 180, 0);
    doc->SetFunktionLayout(2, 1, 90, 0);
    // The span comes from the symbols alone: 120 − 4 = 116 on system 0 to 90 + 16 = 106 on system
    // 1.
    EXPECT_EQ(marking::SelectAllMarking(*doc), (ScoreMarking{31, 0, 116, 1, 106}));
}

TEST_F(MarkedScoreTest, TheNearestNoteOfAStaffByItsRating) {
    doc->GetNotePause(0, 3).line = 16;
    doc->GetNotePause(1, 3).line = 12;
    doc->GetNotePause(3, 3).line = 10;
    const int x = X(0, 3);
    const int d = doc->GetStaffDistance();
    struct Case {
        const char* name;
        int y;
        int dx;
        int system;
        geometry::NearestNote nearest;
    };
    // Staff line p lies at y 80 + 3 × (28 − p) (one of the three heights of the line).
    const Case cases[] = {
        {"on the soprano's line", 116, 0, 0, {0, 3}},
        {"on the alto's line", 128, 0, 0, {1, 3}},
        {"a step above the alto: 6 × 1 against 2 × 3, a tie finds nothing", 125, 0, 0, {}},
        {"two steps below the soprano", 122, 0, 0, {0, 3}},
        {"too far to the side", 116, 11, 0, {}},
        {"just near enough", 116, 10, 0, {0, 3}},
        {"between the staves", 170, 0, 0, {}},
        {"on the tenor's line", d + 122, 0, 0, {2, 3}},
        {"on the bass's line", d + 134, 0, 0, {3, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry::FindNearestNote(*doc, c.y, c.system, x + c.dx), c.nearest) << c.name;
    }
    // Past the voices' end on the next system, right under the last note's place: it stands on system 0.
    doc->GetNotePause(1, 7).line = 10;
    const CNotePause& last = doc->GetNotePause(0, 7);
    ASSERT_EQ(last.systemLine, 0);
    EXPECT_EQ(geometry::FindNearestNote(*doc, 122, 0, last.x), (geometry::NearestNote{0, 7}));
    EXPECT_EQ(geometry::FindNearestNote(*doc, 122, 1, last.x), geometry::NearestNote{});
}

TEST_F(MarkedScoreTest, UpAndDownWalkTheRows) {
    struct Case {
        const char* name;
        int voice;
        int index;
        bool up;
        int lastSystem;
        std::optional<int> row;
    };
    const Case cases[] = {
        {"soprano down to the alto", 0, 2, false, 0, 1},
        {"bass down to the symbol row", 3, 2, false, 0, 5},
        {"symbol row down on the last system: nowhere", 5, 2, false, 0, {}},
        {"symbol row up to the bass", 5, 2, true, 0, 3},
        {"soprano up on the first system: nowhere", 0, 2, true, 0, {}},
        {"tenor up to the alto", 2, 5, true, 0, 1},
        {"at index 0 a voice is taken at once", 3, 0, true, 0, 2},
        {"a voice outside the score: nowhere", 4, 0, true, 0, {}},
    };
    for (const Case& c : cases) {
        const auto target = entry::WalkRows(*doc, c.voice, c.index, c.up, c.lastSystem);
        EXPECT_EQ(target.has_value(), c.row.has_value()) << c.name;
        // A mismatch is already reported above; the guard keeps an empty optional from being read.
        if (target && c.row) {
            EXPECT_EQ(target->row, *c.row) << c.name;
            EXPECT_EQ(target->system, 0) << c.name;
        }
    }
}

TEST_F(MarkedScoreTest, AnEmptyRowOnAnotherSystemIsWalkedPast) {
    // The alto ends on system 0; from the tenor of system 1 Up passes it and reaches the soprano.
    for (const int v : {0, 2}) {
        AddNotes(v, 40, kQuarter);
    }
    Record(WholeScoreOnScreen());
    const int i = doc->FindNoteAtLayout(2, 1, 200, 1);
    // The test means something only if the tenor note found really stands on system 1.
    ASSERT_EQ(NoteAt(2, i).first, 1);
    const auto target = entry::WalkRows(*doc, 2, i, true, 3);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->row, 0);
    EXPECT_EQ(target->system, 1);
}

} // namespace
