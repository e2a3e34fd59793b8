// The marks that connect notes: system slots, lines across system breaks, beams and stems, ties,
// triplet brackets, crossing lines and the parallels marks, as recordings of small scores.
#include "tests/view/LayoutFixture.h"
#include "view/layout/BeamGroups.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/SpanningLines.h"
#include "view/layout/TableTextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kBlackBeam = "2.00 #FF000000";
constexpr const char* kRed = "#FFFF0000";
constexpr const char* kBlue = "#FF0000FF";

/// A 4/4 score without key: columns from x 79 on system 0 (y 110, lower staff 220) and from x 63 on
/// system 1 (y 390).
class ConnectionsTest : public LayoutTest {
protected:
    void Note(int v, int line, int length) { AddNote(v, 0, line, length); }

    /// Sets the beam flag as a file may hold it, whatever the next element is.
    void Beam(int v, int i) { doc->GetNotePause(v, i).beam = 1; }

    void RecordOnScreen(int parallelsLevel = 0) {
        LayoutSettings settings = WholeScoreOnScreen();
        settings.parallelsLevel = parallelsLevel;
        Record(settings);
    }
    void ExpectGoldenRecording(const std::string& name) { ExpectGolden("connections_" + name, recording); }
};

/// A drawing context over the test's document on a recording canvas, with every system drawn.
struct DirectDrawing {
    explicit DirectDrawing(CVarnelDoc& doc) : ctx(doc, canvas, settings, measurer, nullptr) {
        ctx.drawSystem = true;
    }
    RecordingCanvas canvas;
    const LayoutSettings settings = WholeScoreOnScreen();
    const TableTextMeasurer measurer;
    DrawContext ctx;
};

TEST_F(ConnectionsTest, SlotTopsSplitEachPageRowAtThreeHundredSeventeen) {
    // Default distances: page height 630, second slot from (280 / 2 + 110 / 2 + 122) = 317 on.
    const std::pair<int, int> cases[] = {
        {0, 0},     {316, 0},   {317, 280},   {629, 280},   {630, 630},  {946, 630},
        {947, 910}, {-1, -350}, {-314, -630}, {-313, -350}, {1259, 910}, {1260, 1260},
    };
    for (const auto& [y, top] : cases) {
        EXPECT_EQ(GetSystemSlotTop(*doc, y), top) << "y " << y;
    }
}

TEST_F(ConnectionsTest, SpanningLinesBreakIntoTwoPiecesBetweenSlots) {
    DirectDrawing d(*doc);
    DrawSpanningLine(d.ctx, drawing::kThinPen, {{100.0, 120.0}, 0}, {{200.0, 130.0}, 0});
    // Into the second slot: the end carried up by 280 for the first piece, the start down for the
    // second.
    DrawSpanningLine(d.ctx, drawing::kThinPen, {{470.0, 122.0}, 0}, {{70.0, 412.0}, 1});
    // From the second slot of a page to the first of the next page row.
    DrawSpanningLine(d.ctx, drawing::kThinPen, {{4000.0, 402.0}, 15}, {{60.0, 752.0}, 16});
    EXPECT_EQ(d.canvas.Text(), "line 100.00 121.00 200.00 131.00 1.00 #FF000000\n"
                               "line 470.00 123.00 478.00 128.00 1.00 #FF000000\n"
                               "line 62.00 408.00 70.00 413.00 1.00 #FF000000\n"
                               "line 4000.00 403.00 4008.00 403.00 1.00 #FF000000\n"
                               "line 52.00 753.00 60.00 753.00 1.00 #FF000000\n");
}

TEST_F(ConnectionsTest, TiesJoinTheHeadsOnTheSideAwayFromTheStems) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool above;
        const char* recording;
    };
    const Case cases[] = {
        {"below (stems up): from the right half of the first head to the left half of the second", 100, 130,
         150, 130, false,
         "line 106.00 134.00 115.40 136.50 1.00 #FF000000\n"
         "line 115.40 136.50 124.80 137.50 1.00 #FF000000\n"
         "line 124.80 137.50 134.20 137.50 1.00 #FF000000\n"
         "line 134.20 137.50 143.60 136.50 1.00 #FF000000\n"
         "line 143.60 136.50 153.00 134.00 1.00 #FF000000\n"},
        {"above (stems down)", 100, 130, 150, 130, true,
         "line 106.00 126.00 115.40 123.50 1.00 #FF000000\n"
         "line 115.40 123.50 124.80 122.50 1.00 #FF000000\n"
         "line 124.80 122.50 134.20 122.50 1.00 #FF000000\n"
         "line 134.20 122.50 143.60 123.50 1.00 #FF000000\n"
         "line 143.60 123.50 153.00 126.00 1.00 #FF000000\n"},
        {"the second note on the next system: two parts, each in its system", 460, 130, 63, 410, false,
         "line 466.00 134.00 470.80 136.50 1.00 #FF000000\n"
         "line 470.80 136.50 475.60 137.50 1.00 #FF000000\n"
         "line 475.60 137.50 480.40 137.50 1.00 #FF000000\n"
         "line 480.40 137.50 485.20 137.50 1.00 #FF000000\n"
         "line 485.20 137.50 490.00 137.50 1.00 #FF000000\n"
         "line 54.00 417.50 56.40 417.50 1.00 #FF000000\n"
         "line 56.40 417.50 58.80 417.50 1.00 #FF000000\n"
         "line 58.80 417.50 61.20 417.50 1.00 #FF000000\n"
         "line 61.20 417.50 63.60 416.50 1.00 #FF000000\n"
         "line 63.60 416.50 66.00 414.00 1.00 #FF000000\n"},
    };
    for (const Case& c : cases) {
        DirectDrawing d(*doc);
        const int secondSystem = c.y2 > 317 ? 1 : 0;
        DrawTie(d.ctx, drawing::kThinPen, {{static_cast<double>(c.x1), static_cast<double>(c.y1)}, 0},
                {{static_cast<double>(c.x2), static_cast<double>(c.y2)}, secondSystem}, c.above);
        EXPECT_EQ(d.canvas.Text(), c.recording) << c.name;
    }
}

TEST_F(ConnectionsTest, ABeamGroupTakesTheColourMostOfItsNotesHave) {
    struct Case {
        std::vector<int> colours;
        Argb expected;
    };
    const Case cases[] = {
        {{0xFF0000, 0xFF0000, 0x0000FF}, 0xFFFF0000u},
        {{0xFF0000, 0x0000FF}, 0xFF000000u},
        {{0, 0, 0x00FF00}, 0xFF000000u},
        {{0x00FF00}, 0xFF00FF00u},
        {{0x00FF00, 0x00FF00, 0, 0}, 0xFF000000u},
        {{0x123456, 0x123456, 0, 0xFF, 0xFF00}, 0xFF123456u},
    };
    for (const Case& c : cases) {
        std::vector<BeamEntry> group;
        for (const int colour : c.colours) {
            group.push_back({0, 0, 1, colour});
        }
        EXPECT_EQ(BeamGroupColour(group), c.expected) << c.colours.size() << " notes";
    }
}

TEST_F(ConnectionsTest, StemOffsetsByDirectionAndLevel) {
    struct Case {
        bool up;
        int level;
        CanvasPoint from, to;
    };
    const Case cases[] = {
        {true, 0, {108.0, 77.0}, {133.0, 87.0}},
        {true, 4, {108.0, 81.0}, {133.0, 91.0}},
        {false, 0, {101.34, 121.0}, {126.34, 131.0}},
        {false, 4, {101.34, 117.0}, {126.34, 127.0}},
    };
    for (const Case& c : cases) {
        CanvasPoint from{100.0, 100.0};
        CanvasPoint to{125.0, 110.0};
        ApplyStemOffset(from, to, c.level, c.up);
        EXPECT_DOUBLE_EQ(from.x, c.from.x);
        EXPECT_DOUBLE_EQ(from.y, c.from.y);
        EXPECT_DOUBLE_EQ(to.x, c.to.x);
        EXPECT_DOUBLE_EQ(to.y, c.to.y);
    }
}

TEST_F(ConnectionsTest, TwoEqualEighthsHaveAFlatBeam) {
    for (const int v : {0, 1}) {
        NewScore();
        Note(v, 14, kEighth);
        Note(v, 14, kEighth);
        doc->SetBeam(v, 0, true);
        RecordOnScreen();
        // Heads at y 122, x 79 and 104.
        if (v == 0) {
            EXPECT_EQ(LinesEndingIn(kBlackBeam),
                      std::vector<std::string>{"line 87.00 99.00 112.00 99.00 2.00 #FF000000"})
                << "23 above the heads, at the stems";
            EXPECT_TRUE(Drew("line 87.00 119.00 87.00 99.00 1.00 #FF000000"));
            EXPECT_TRUE(Drew("line 112.00 119.00 112.00 99.00 1.00 #FF000000"));
            EXPECT_EQ(Calls("glyph large 162").size(), 2u) << "heads with stems, no flags";
            ExpectGoldenRecording("two_eighths_soprano");
        } else {
            EXPECT_EQ(LinesEndingIn(kBlackBeam),
                      std::vector<std::string>{"line 80.34 143.00 105.34 143.00 2.00 #FF000000"})
                << "21 below the heads";
            EXPECT_TRUE(Drew("line 80.34 125.00 80.34 143.00 1.00 #FF000000"));
            EXPECT_TRUE(Drew("line 105.34 125.00 105.34 143.00 1.00 #FF000000"));
            EXPECT_EQ(Calls("glyph large 163").size(), 2u);
            ExpectGoldenRecording("two_eighths_alto");
        }
    }
}

TEST_F(ConnectionsTest, BeamedSixteenthsAndARestInsideABeam) {
    Note(0, 14, kSixteenth);
    Note(0, 14, kSixteenth);
    doc->SetBeam(0, 0, true);
    Note(1, 12, kSixteenth);
    Note(1, 12, kSixteenth);
    doc->SetBeam(1, 0, true);
    // The tenor's beam runs over a rest: the group stays open and the rest keeps its own sign.
    Note(2, 14, kEighth);
    AddRest(2, kEighth);
    Note(2, 14, kEighth);
    Beam(2, 0);
    RecordOnScreen();
    EXPECT_EQ(Calls("glyph large 162").size(), 4u) << "two soprano sixteenths, two tenor eighths";
    EXPECT_EQ(Calls("glyph large 163").size(), 2u) << "two alto sixteenths";
    EXPECT_EQ(Calls("glyph large 76").size(), 1u) << "the eighth rest";
    // Columns at 79 and 103 (sixteenths), 127 (the rest) and 152: the tenor beam from the first eighth
    // over the rest to the last, 23 above y 232.
    EXPECT_TRUE(Drew("line 87.00 209.00 160.00 209.00 2.00 #FF000000"));
    ExpectGoldenRecording("sixteenths_and_rest_in_beam");
}

TEST_F(ConnectionsTest, SecondaryBeamsAndStubs) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
        std::vector<std::string> beams;
        const char* golden;
    };
    const Case cases[] = {
        {"eighth, sixteenth, sixteenth",
         {kEighth, kSixteenth, kSixteenth},
         {"line 87.00 99.00 136.00 99.00 2.00 #FF000000", "line 112.00 103.00 136.00 103.00 2.00 #FF000000"},
         "eighth_sixteenth_sixteenth"},
        {"a lone sixteenth: a stub to the right",
         {kEighth, kSixteenth, kEighth},
         {"line 87.00 99.00 136.00 99.00 2.00 #FF000000", "line 112.00 103.00 118.00 103.00 2.00 #FF000000"},
         "lone_sixteenth"},
        {"the group's last note: a stub to the left",
         {kEighth, kEighth, kSixteenth},
         {"line 87.00 99.00 137.00 99.00 2.00 #FF000000", "line 137.00 103.00 131.00 103.00 2.00 #FF000000"},
         "last_sixteenth"},
    };
    for (const Case& c : cases) {
        NewScore();
        for (const int length : c.lengths) {
            Note(0, 14, length);
        }
        doc->SetBeam(0, 0, true);
        doc->SetBeam(0, 1, true);
        RecordOnScreen();
        EXPECT_EQ(LinesEndingIn(kBlackBeam), c.beams) << c.name;
        ExpectGoldenRecording(c.golden);
    }
}

TEST_F(ConnectionsTest, SlopedBeamsTouchTheOutermostNote) {
    // Soprano up a step, then a third; alto down a third, then up a step.
    Note(0, 14, kEighth);
    Note(0, 15, kEighth);
    Note(0, 17, kEighth);
    doc->SetBeam(0, 0, true);
    doc->SetBeam(0, 1, true);
    Note(1, 10, kEighth);
    Note(1, 8, kEighth);
    Note(1, 9, kEighth);
    doc->SetBeam(1, 0, true);
    doc->SetBeam(1, 1, true);
    RecordOnScreen();
    ExpectGoldenRecording("sloped_beams");
    // Soprano y 122, 119, 113 at x 79, 104, 129: slopes -0.12 and -0.24 average -0.18; the distances
    // from the line through the first note, 0, 1.5 and 0, leave the offset at 0: heights 122, 117, 113.
    EXPECT_TRUE(Drew("line 87.00 99.00 137.00 90.00 2.00 #FF000000"));
    EXPECT_TRUE(Drew("line 112.00 116.00 112.00 94.00 1.00 #FF000000")) << "stem to its beam height";
    // Alto y 134, 140, 137: slope 0.06; the middle note lies 4.5 below the line, which moves down by
    // that much: heights trunc(138.5), 140, trunc(141.5), beam 21 below.
    EXPECT_TRUE(Drew("line 80.34 159.00 130.34 162.00 2.00 #FF000000"));
    EXPECT_TRUE(Drew("line 105.34 143.00 105.34 161.00 1.00 #FF000000"));
}

TEST_F(ConnectionsTest, ColourOfABeamGroup) {
    struct Case {
        std::vector<int> colours;
        const char* beam;
    };
    const Case cases[] = {
        {{0xFF0000, 0xFF0000, 0x0000FF}, "line 87.00 99.00 137.00 99.00 2.00 #FFFF0000"},
        {{0xFF0000, 0x0000FF}, "line 87.00 99.00 112.00 99.00 2.00 #FF000000"},
    };
    for (const Case& c : cases) {
        NewScore();
        const int n = static_cast<int>(c.colours.size());
        for (int i = 0; i < n; ++i) {
            Note(0, 14, kEighth);
        }
        for (int i = 0; i + 1 < n; ++i) {
            doc->SetBeam(0, i, true);
        }
        for (int i = 0; i < n; ++i) {
            doc->SetNoteColour(0, i, c.colours[static_cast<std::size_t>(i)]);
        }
        RecordOnScreen();
        EXPECT_TRUE(Drew(c.beam)) << n << " notes";
        ExpectGoldenRecording(n == 3 ? "red_red_blue" : "red_blue");
    }
}

TEST_F(ConnectionsTest, ABeamGroupAcrossASystemBreakIsBeamedWithinEachSystem) {
    struct Case {
        const char* name;
        int quarters;  ///< quarters before the group
        int eighths;   ///< beamed eighths of the group
        int firstNext; ///< the group's first note on system 1
        std::vector<std::string> beams;
        const char* golden;
    };
    const Case cases[] = {
        // 14 quarters and an eighth fill system 0 (the eighth at x 471); the second opens system 1 at
        // 63. Each lone note gets a stub of beam pointing to the other, within its own system.
        {"one note on each system",
         14,
         2,
         15,
         {"line 479.00 99.00 485.00 99.00 2.00 #FF000000", "line 71.00 379.00 65.00 379.00 2.00 #FF000000"},
         "beam_across_break"},
        // 13 quarters, then eighths at 443 and 468 on system 0 and at 63 and 88 on system 1: one beam
        // over each pair, neither running past its notes.
        {"two notes on each system",
         13,
         4,
         15,
         {"line 451.00 99.00 476.00 99.00 2.00 #FF000000", "line 71.00 379.00 96.00 379.00 2.00 #FF000000"},
         nullptr},
    };
    for (const Case& c : cases) {
        NewScore();
        AddNotes(0, c.quarters, kQuarter);
        for (int k = 0; k < c.eighths; ++k) {
            Note(0, 14, kEighth);
        }
        for (int k = 0; k + 1 < c.eighths; ++k) {
            doc->SetBeam(0, c.quarters + k, true);
        }
        RecordOnScreen();
        ASSERT_EQ(NoteAt(0, c.firstNext), Place(1, 63)) << c.name;
        ASSERT_EQ(NoteAt(0, c.firstNext - 1).first, 0) << c.name;
        EXPECT_EQ(LinesEndingIn(kBlackBeam), c.beams) << c.name;
        for (const std::string& beam : LinesEndingIn(kBlackBeam)) {
            std::istringstream in(beam.substr(5));
            double x1 = 0.0;
            double y1 = 0.0;
            double x2 = 0.0;
            in >> x1 >> y1 >> x2;
            EXPECT_LE(std::max(x1, x2), 496.0) << c.name << ": within the staff: " << beam;
        }
        if (c.golden != nullptr) {
            ExpectGoldenRecording(c.golden);
        }
    }
}

TEST_F(ConnectionsTest, ATieAcrossASystemBreakIsDrawnWithinEachSystem) {
    AddNotes(0, 15, kQuarter);
    AddNotes(0, 1, kQuarter);
    doc->SetTie(0, 14, true);
    RecordOnScreen();
    ASSERT_EQ(NoteAt(0, 14), Place(0, 471));
    ASSERT_EQ(NoteAt(0, 15), Place(1, 63));
    // Below the soprano's heads (away from its stems): from the right half of the head at 471 towards
    // the staff's end at 496, and on system 1 coming in to the left half of the head at 63 (y 402).
    const std::vector<std::string> tie = {
        "line 477.00 126.00 480.40 128.50 1.00 #FF000000",
        "line 490.60 129.50 494.00 129.50 1.00 #FF000000",
        "line 54.00 409.50 56.40 409.50 1.00 #FF000000",
        "line 63.60 408.50 66.00 406.00 1.00 #FF000000",
    };
    for (const std::string& piece : tie) {
        EXPECT_TRUE(Drew(piece)) << piece;
    }
    ExpectGoldenRecording("tie_across_break");
}

TEST_F(ConnectionsTest, ATripletBracketWithItsNumeral) {
    for (const int v : {0, 1}) {
        NewScore();
        Note(v, 14, kEighth);
        Note(v, 16, kEighth);
        Note(v, 12, kEighth);
        doc->SetTriplet(v, 0, 2, true);
        doc->SetNoteColour(v, 2, 0x00A000);
        RecordOnScreen();
        // Columns 79, 104, 129; heights 122, 116, 128 within the slot.
        if (v == 0) {
            // Above: 29 over the highest (116); numeral at (79 - 2 + 141) / 2 - 5 - 2.
            EXPECT_TRUE(Drew("line 77.00 88.00 141.00 88.00 1.00 #FF000000")) << "bracket";
            EXPECT_TRUE(Drew("glyph large 249 102.00 50.50 #FF00A000")) << "numeral";
            EXPECT_TRUE(Drew("line 77.00 88.00 77.00 93.00 1.00 #FF00A000")) << "left hook";
            EXPECT_TRUE(Drew("line 141.00 88.00 141.00 93.00 1.00 #FF00A000")) << "right hook";
            ExpectGoldenRecording("triplet_above");
        } else {
            EXPECT_TRUE(Drew("line 77.00 154.00 141.00 154.00 1.00 #FF000000"))
                << "25 under the lowest (128)";
            EXPECT_TRUE(Drew("glyph large 249 102.00 129.50 #FF00A000"));
            EXPECT_TRUE(Drew("line 77.00 154.00 77.00 149.00 1.00 #FF00A000"));
            ExpectGoldenRecording("triplet_below");
        }
    }
}

TEST_F(ConnectionsTest, ACrossingAltoWholeNoteIsLinkedToItsNeighbours) {
    // Soprano q h h on lines 14, 12, 12; alto q w q on 10, 14, 10: the whole note stands above the
    // soprano. Columns at 79, 107, 138, 169.
    Note(0, 14, kQuarter);
    Note(0, 12, kHalf);
    Note(0, 12, kHalf);
    Note(1, 10, kQuarter);
    Note(1, 14, kWhole);
    Note(1, 10, kQuarter);
    RecordOnScreen();
    EXPECT_EQ(LinesEndingIn("1.00 #FF000000").size() - 10u /* staves */ - 1u /* their joining line */, 2u)
        << "two crossing lines, nothing else";
    EXPECT_TRUE(Drew("line 86.00 135.00 103.00 123.00 1.00 #FF000000")) << "from the alto's previous note";
    EXPECT_TRUE(Drew("line 114.00 123.00 165.00 135.00 1.00 #FF000000")) << "to the alto's next note";
    ExpectGoldenRecording("crossing_whole_note");
}

TEST_F(ConnectionsTest, ParallelFifthsBetweenSopranoAndAlto) {
    // Alto and soprano from D4 and A4 to E4 and B4.
    AddNote(0, 57, 13, kQuarter);
    AddNote(0, 59, 14, kQuarter);
    AddNote(1, 50, 9, kQuarter);
    AddNote(1, 52, 10, kQuarter);
    const std::vector<std::string> red = {"line 87.00 126.00 107.00 123.00 1.00 #FFFF0000",
                                          "line 87.00 138.00 107.00 135.00 1.00 #FFFF0000"};
    RecordOnScreen(1);
    EXPECT_EQ(LinesEndingIn(kRed), red);
    ExpectGoldenRecording("parallel_fifths");
    RecordOnScreen(0);
    EXPECT_TRUE(LinesEndingIn(kRed).empty()) << "level 0 shows nothing";
    LayoutSettings printing = WholeScoreOnScreen();
    printing.parallelsLevel = 3;
    printing.printing = true;
    printing.printedPage = 1;
    Record(printing);
    EXPECT_TRUE(LinesEndingIn(kRed).empty()) << "never on paper";
}

TEST_F(ConnectionsTest, HiddenOctavesByLevel) {
    struct Case {
        int upper;
        int upperLine1, upperPitch1, upperLine2, upperPitch2;
        int level;
        bool blue;
    };
    // Soprano B4 to E5 (a leap of a fourth) and bass D3 to E3; tenor B3 to E4 and bass the same.
    const Case cases[] = {
        {0, 14, 59, 17, 64, 1, false}, {0, 14, 59, 17, 64, 2, true}, {0, 14, 59, 17, 64, 3, true},
        {2, 19, 47, 22, 52, 2, false}, {2, 19, 47, 22, 52, 3, true},
    };
    for (const Case& c : cases) {
        NewScore();
        AddNote(c.upper, c.upperPitch1, c.upperLine1, kQuarter);
        AddNote(c.upper, c.upperPitch2, c.upperLine2, kQuarter);
        AddNote(3, 38, 14, kQuarter);
        AddNote(3, 40, 15, kQuarter);
        RecordOnScreen(c.level);
        EXPECT_EQ(LinesEndingIn(kBlue).size(), c.blue ? 2u : 0u)
            << "voice " << c.upper << " level " << c.level;
        EXPECT_TRUE(LinesEndingIn(kRed).empty());
        if (c.upper == 0 && c.level == 2) {
            EXPECT_TRUE(Drew("line 87.00 123.00 107.00 114.00 1.00 #FF0000FF"));
            EXPECT_TRUE(Drew("line 87.00 233.00 107.00 230.00 1.00 #FF0000FF"));
            ExpectGoldenRecording("hidden_octave");
        }
    }
}

TEST_F(ConnectionsTest, OpenParallelsWinOverHiddenOnes) {
    // Soprano and bass in open octaves (C5-D5 over C3-D3); the tenor leaps G3-D4 into an octave with
    // the bass's D3 too (a hidden octave with it, but the bass is already red).
    AddNote(0, 60, 16, kQuarter);
    AddNote(0, 62, 17, kQuarter);
    AddNote(2, 43, 17, kQuarter);
    AddNote(2, 50, 21, kQuarter);
    AddNote(3, 36, 13, kQuarter);
    AddNote(3, 38, 14, kQuarter);
    RecordOnScreen(3);
    EXPECT_EQ(LinesEndingIn(kRed).size(), 2u) << "soprano and bass";
    EXPECT_EQ(LinesEndingIn(kBlue).size(), 1u) << "only the tenor: the bass is red";
}

TEST_F(ConnectionsTest, NoParallelsWithoutACommonStart) {
    // The alto's previous note began before the soprano's: no comparison.
    AddNote(0, 57, 13, kQuarter);
    AddNote(0, 57, 13, kQuarter);
    AddNote(0, 59, 14, kQuarter);
    AddNote(1, 50, 9, kHalf);
    AddNote(1, 52, 10, kQuarter);
    RecordOnScreen(3);
    EXPECT_TRUE(LinesEndingIn(kRed).empty());
    EXPECT_TRUE(LinesEndingIn(kBlue).empty());
}

TEST_F(ConnectionsTest, NotesAtOneXGiveAFlatBeam) {
    DirectDrawing d(*doc);
    DrawBeamGroup(d.ctx, {{100, 122, 1, 0}, {100, 110, 2, 0}, {125, 122, 1, 0}}, true);
    const std::string text = d.canvas.Text();
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    // The pair at one x adds slope 0; the other pair's slope 12 / 25 halves to 0.24. The second note
    // lies 12 above the line through the first, which the beam rises by: heights 110, 110, 116.
    EXPECT_NE(text.find("line 108.00 87.00 133.00 93.00 2.00 #FF000000"), std::string::npos) << text;
    DirectDrawing single(*doc);
    DrawBeamGroup(single.ctx, {{100, 122, 2, 0}}, false);
    EXPECT_NE(single.canvas.Text().find("line 101.34 143.00 95.34 143.00 2.00"), std::string::npos)
        << single.canvas.Text();
}

TEST_F(ConnectionsTest, APrintedPageDrawsItsOwnPartOfABeamAcrossItsEnd) {
    // The beam from the last note of page 1 (system 1) to the first of page 2 (system 2): the screen
    // draws a part on each system, and each printed page its own part only.
    AddNotes(0, 29, kQuarter);
    Note(0, 14, kEighth);
    Note(0, 14, kEighth);
    doc->SetBeam(0, 29, true);
    RecordOnScreen();
    ASSERT_EQ(NoteAt(0, 29).first, 1);
    ASSERT_EQ(NoteAt(0, 30).first, 2);
    const std::vector<std::string> parts = LinesEndingIn(kBlackBeam);
    ASSERT_EQ(parts.size(), 2u) << recording;
    for (const int page : {1, 2}) {
        LayoutSettings printing;
        printing.printing = true;
        printing.printedPage = page;
        Record(printing);
        EXPECT_EQ(LinesEndingIn(kBlackBeam), std::vector<std::string>{parts[page - 1]}) << "page " << page;
    }
}

TEST_F(ConnectionsTest, ABeamOverThreePagesPrintsItsPartOnEachOfThem) {
    // Quarters up to the end of system 0, then beamed eighths over systems 1 to 4: the group ends on
    // page 3, and page 1 prints its part only when the pass reaches that end.
    AddNotes(0, 15, kQuarter);
    AddNotes(0, 60, kEighth);
    for (int i = 15; i + 1 < 75; ++i) {
        doc->SetBeam(0, i, true);
    }
    RecordOnScreen();
    ASSERT_EQ(NoteAt(0, 15).first, 1);
    ASSERT_EQ(NoteAt(0, 74).first, 4);
    std::map<int, std::vector<std::string>> onScreen;
    for (const std::string& line : LinesEndingIn(kBlackBeam)) {
        std::istringstream in(line.substr(5));
        double x = 0.0;
        in >> x;
        onScreen[static_cast<int>(x) / 529 + 1].push_back(line);
    }
    ASSERT_EQ(onScreen.size(), 3u) << recording;
    for (const auto& [page, parts] : onScreen) {
        LayoutSettings printing;
        printing.printing = true;
        printing.printedPage = page;
        Record(printing);
        EXPECT_EQ(LinesEndingIn(kBlackBeam), parts) << "page " << page;
    }
}

} // namespace
