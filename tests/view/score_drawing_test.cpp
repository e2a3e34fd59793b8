// What the layout pass draws for system starts, notes, rests, place-holders and bar lines: the
// recordings of small scores, compared with golden recordings and checked at the positions that
// matter.
#include "tests/view/LayoutFixture.h"
#include "view/layout/DrawContext.h"
#include "view/layout/MusicGlyphs.h"
#include "view/layout/NoteDrawing.h"
#include "view/layout/SystemStart.h"
#include "view/layout/TableTextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A score in 4/4 without key (the first column at x 79, system y 110, lower staff top 220) and
/// its recording on a window that shows every page.
class DrawingTest : public LayoutTest {
protected:
    /// Appends a note of voice v on a staff line; the document computes its pitch from the line.
    void Note(int v, int line, int length, int accidental = 0) { AddNote(v, 0, line, length, accidental); }

    void RecordOnScreen() { Record(WholeScoreOnScreen()); }

    void ExpectGoldenRecording(const std::string& name) { ExpectGolden("drawing_" + name, recording); }
};

struct TitleCase {
    const char* name;
    std::string title;
    std::string first;
    std::string second;
    bool split;
};

TEST(SplitTitleTest, LongTitlesSplitAtTheBlankNearestTheMiddle) {
    const std::string a20(20, 'a');
    const std::string b20(20, 'b');
    const std::string umlaut = "\xC3\xBC";
    const TitleCase cases[] = {
        {"40 characters stay one line", std::string(40, 'x'), std::string(40, 'x'), "", false},
        {"a blank at 20 of 41", a20 + " " + b20, a20, b20, true},
        {"no blank: at len / 2, nothing lost", a20 + "c" + b20, a20, "c" + b20, true},
        // 42 characters without blanks: the split at character 21 falls before the u-umlaut, whose two
        // bytes stay together.
        {"an umlaut at the split point", std::string(21, 'a') + umlaut + std::string(20, 'b'),
         std::string(21, 'a'), umlaut + std::string(20, 'b'), true},
        // Umlauts count as one character each: 41 characters, a blank at 20.
        {"umlauts count once", std::string(10, 'a') + umlaut + std::string(9, 'a') + " " + b20,
         std::string(10, 'a') + umlaut + std::string(9, 'a'), b20, true},
        {"right before left", std::string(19, 'a') + " a " + std::string(19, 'b'),
         std::string(19, 'a') + " a", std::string(19, 'b'), true},
        {"left when right has none", std::string(19, 'a') + " " + std::string(21, 'b'), std::string(19, 'a'),
         std::string(21, 'b'), true},
        // A blank 10 from the middle of 41 lies at len / 4: too far, so the middle split.
        {"a blank too far out", std::string(10, 'a') + " " + std::string(30, 'b'),
         std::string(10, 'a') + " " + std::string(9, 'b'), std::string(21, 'b'), true},
        {"cut to 80 first", std::string(40, 'a') + " " + std::string(59, 'b'), std::string(40, 'a'),
         std::string(39, 'b'), true},
        // A byte that is no UTF-8 counts as a character and is kept.
        {"a bad byte", std::string(20, 'a') + "\xFF" + b20, std::string(20, 'a'), "\xFF" + b20, true},
    };
    for (const TitleCase& c : cases) {
        const TitleLines lines = SplitTitle(c.title);
        EXPECT_EQ(lines.first, c.first) << c.name;
        EXPECT_EQ(lines.second, c.second) << c.name;
        EXPECT_EQ(lines.split, c.split) << c.name;
    }
}

TEST(SplitTitleTest, PageNumbersUnderTenGetABlank) {
    EXPECT_EQ(PageNumberText(7), " 7");
    EXPECT_EQ(PageNumberText(12), "12");
    EXPECT_EQ(PageNumberText(100), "100");
}

TEST_F(DrawingTest, TheSystemStartOfAFortyOneCharacterTitle) {
    doc->SetScoreTitle(std::string(20, 'T') + " " + std::string(20, 'U'));
    doc->GetTaktstrich(-1).label = "Intro";
    doc->ChangeKey(Tonart(2, false), 0);
    Note(0, 14, kQuarter);
    RecordOnScreen();
    EXPECT_TRUE(Drew("text left title 29.00 15.00 #FF000000 \"" + std::string(20, 'T') + "\""));
    EXPECT_TRUE(Drew("text left title 29.00 35.00 #FF000000 \"" + std::string(20, 'U') + "\""));
    EXPECT_TRUE(Drew("rect 5.00 5.00 515.00 620.00 1.00 #FF909090")) << "the page frame";
    EXPECT_TRUE(Drew("text left main 495.00 15.00 #FF000000 \" 1\""));
    EXPECT_TRUE(Drew("text left label 31.00 76.00 #FF000000 \"Intro\"")) << "the first system's label";
    EXPECT_TRUE(Drew("image brace 16.00 110.00 8.00 134.00 from 0.00 0.00 15.00 273.00"));
    EXPECT_TRUE(Drew("glyph large 65 29.00 97.40 #FF000000")) << "treble clef";
    EXPECT_TRUE(Drew("glyph large 69 29.00 194.50 #FF000000")) << "bass clef";
    // Two sharps, t = 2 and 5 on the upper staff, 4 and 7 on the lower one.
    EXPECT_TRUE(Drew("glyph large 83 52.00 79.00 #FF000000"));
    EXPECT_TRUE(Drew("glyph large 83 60.00 88.00 #FF000000"));
    EXPECT_TRUE(Drew("glyph large 83 52.00 195.00 #FF000000"));
    EXPECT_TRUE(Drew("glyph large 83 60.00 204.00 #FF000000"));
    ExpectGoldenRecording("system_start");
}

TEST_F(DrawingTest, TheTitleExamplesAsDrawn) {
    const std::string titles[] = {
        std::string(20, 'a') + " " + std::string(20, 'b'),        // a blank at 20 of 41
        std::string(41, 'c'),                                     // no blank: characters 0-19 and 20-40
        std::string(21, 'd') + "\xC3\xBC" + std::string(20, 'e'), // an umlaut at the split point
        "Aus meines Herzens Grunde",                              // one line
    };
    std::string drawn;
    for (const std::string& title : titles) {
        NewScore();
        doc->SetScoreTitle(title);
        RecordOnScreen();
        for (const std::string& line : Calls("text left title")) {
            drawn += line + "\n";
        }
    }
    EXPECT_NE(drawn.find("text left title 29.00 35.00 #FF000000 \"\xC3\xBC" + std::string(20, 'e') + "\"\n"),
              std::string::npos);
    ExpectGolden("drawing_titles", drawn);
}

TEST_F(DrawingTest, TimeSignaturesOfEveryKind) {
    struct Case {
        int numerator;
        int denominator;
        std::vector<std::string> upperStaff; ///< glyph calls on the upper staff (y below 110)
    };
    const Case cases[] = {
        {3, 4, {"glyph large 51 53.00 85.00 #FF000000", "glyph large 52 53.00 97.50 #FF000000"}},
        // 10 to 19: "1" four units before the last digit, which stands 4 further right.
        {12,
         8,
         {"glyph large 49 53.00 85.00 #FF000000", "glyph large 50 57.00 85.00 #FF000000",
          "glyph large 56 57.00 97.50 #FF000000"}},
        {-1, 4, {"glyph large 58 53.00 91.50 #FF000000"}},
        {-2, 2, {"glyph large 59 53.00 91.50 #FF000000"}},
        // Other numbers as their digits, each 8 before the next.
        {24,
         16,
         {"glyph large 50 49.00 85.00 #FF000000", "glyph large 52 57.00 85.00 #FF000000",
          "glyph large 49 53.00 97.50 #FF000000", "glyph large 54 57.00 97.50 #FF000000"}},
        {0, 4, {}},
    };
    for (const Case& c : cases) {
        NewScore();
        doc->SetTimeSignature(c.numerator, c.denominator);
        RecordOnScreen();
        std::vector<std::string> upper;
        for (const std::string& line : Calls("glyph large")) {
            std::istringstream fields(line.substr(12));
            int code = 0;
            double x = 0.0;
            double y = 0.0;
            fields >> code >> x >> y;
            if (code != glyph::kTrebleClef && code != glyph::kBassClef && y < 110.0) {
                upper.push_back(line);
            }
        }
        EXPECT_EQ(upper, c.upperStaff) << c.numerator << "/" << c.denominator;
    }
}

TEST_F(DrawingTest, PageNumbersSevenTwelveAndAHundred) {
    // 15 quarters a system: 3000 of them fill 200 systems, 100 pages in 13 rows.
    AddNotes(0, 3000, kQuarter);
    RecordOnScreen();
    // The symbols are empty boxes: every text in the 20-unit font is a page number.
    std::string numbers;
    for (const std::string& line : Calls("text left main")) {
        numbers += line + "\n";
    }
    EXPECT_NE(numbers.find("text left main 3669.00 15.00 #FF000000 \" 7\"\n"), std::string::npos);
    EXPECT_NE(numbers.find("text left main 2082.00 645.00 #FF000000 \"12\"\n"), std::string::npos);
    EXPECT_NE(numbers.find("text left main 2082.00 7575.00 #FF000000 \"100\"\n"), std::string::npos);
    ExpectGolden("drawing_page_numbers", numbers);
}

TEST_F(DrawingTest, BarNumbersStandAboveLaterSystems) {
    AddNotes(0, 20, kQuarter);
    AddBarLines(kWhole, 20 * kQuarter);
    RecordOnScreen();
    EXPECT_TRUE(Drew("text left label 49.00 356.00 #FF000000 \"4\"")) << "system 1 begins in bar 4";
}

struct RestLineCase {
    int v;
    int otherLine; ///< the other voice's column entry (ColumnEntry::kRestLine / kNothing: none)
    int restCode;
    int expected;
};

TEST_F(DrawingTest, RestLinesKeepClearOfTheOtherVoice) {
    const TableTextMeasurer measurer;
    const LayoutSettings settings;
    RecordingCanvas canvas;
    DrawContext ctx(*doc, canvas, settings, measurer, nullptr);
    const RestLineCase cases[] = {
        {0, 10, glyph::kQuarterRest, 16},
        {0, 14, glyph::kQuarterRest, 20},
        {0, 18, glyph::kHalfRest, 24},
        {0, 19, glyph::kHalfRest, 12},
        {0, 30, glyph::kHalfRest, 14},
        {0, 3, glyph::kHalfRest, 14},
        {0, ColumnEntry::kRestLine, glyph::kQuarterRest, 18},
        {0, ColumnEntry::kNothing, glyph::kSixteenthRest, 18},
        {0, ColumnEntry::kNothing, glyph::kEighthRest, 16},
        {0, ColumnEntry::kNothing, glyph::kWholeRest, 16},
        {3, 16, glyph::kQuarterRest, 10},
        {3, 10, glyph::kQuarterRest, 4},
        {3, 25, glyph::kQuarterRest, 14},
        {3, 9, glyph::kQuarterRest, 16},
        {3, -1, glyph::kQuarterRest, 14},
        {1, ColumnEntry::kNothing, glyph::kWholeRest, 10},
        {2, 127, glyph::kQuarterRest, 14},
        {1, 127, glyph::kQuarterRest, 14},
    };
    for (const RestLineCase& c : cases) {
        for (ColumnEntry& entry : ctx.columnEntry) {
            entry = ColumnEntry{};
        }
        ctx.columnEntry[static_cast<std::size_t>(c.v ^ 1)].line = c.otherLine;
        EXPECT_EQ(RestLine(ctx, c.v, c.restCode), c.expected)
            << "voice " << c.v << " beside line " << c.otherLine << " rest " << c.restCode;
    }
}

TEST_F(DrawingTest, ASopranoRestOverAnAltoOnTheBottomLineAndABassRestUnderATenor) {
    AddRest(0, kQuarter);
    Note(1, 10, kQuarter);
    Note(2, 16, kQuarter);
    AddRest(3, kQuarter);
    RecordOnScreen();
    // Soprano on line 16 (y 116), bass on line 11 rounded down to 10 (y 244).
    EXPECT_TRUE(Drew("glyph large 75 79.00 84.50 #FF000000"));
    EXPECT_TRUE(Drew("glyph large 75 79.00 212.50 #FF000000"));
    ExpectGoldenRecording("rest_lines");
}

TEST_F(DrawingTest, RestsAndNotesTakeTheSignOfTheirLength) {
    const int lengths[] = {3, 6, 9, 12, 18, 24, 36, 48, 72, 1, 5, 30, 71};
    for (const int length : lengths) {
        Note(0, 14, length);
        AddRest(3, length);
    }
    RecordOnScreen();
    ExpectGoldenRecording("lengths");
    struct Expected {
        int length;
        int code;
        bool dotted;
    };
    const Expected table[] = {
        {3, 166, false},  {6, 164, false},  {9, 164, true},   {12, 162, false}, {18, 162, true},
        {24, 160, false}, {36, 160, true},  {48, 227, false}, {72, 227, true},  {1, 166, false},
        {2, 166, false},  {5, 166, false},  {30, 160, false}, {71, 227, false}, {100, 227, false},
        {0, 166, false},  {-4, 166, false},
    };
    for (const Expected& e : table) {
        const NoteGlyph sign = NoteGlyphForLength(e.length);
        EXPECT_EQ(sign.code, e.code) << e.length;
        EXPECT_EQ(sign.dotted, e.dotted) << e.length;
    }
    EXPECT_EQ(RestGlyphForNote(glyph::kWholeNote), glyph::kWholeRest);
    EXPECT_EQ(RestGlyphForNote(glyph::kHalfNote), glyph::kHalfRest);
    EXPECT_EQ(RestGlyphForNote(glyph::kQuarterNote), glyph::kQuarterRest);
    EXPECT_EQ(RestGlyphForNote(glyph::kEighthNote), glyph::kEighthRest);
    EXPECT_EQ(RestGlyphForNote(glyph::kSixteenthNote), glyph::kSixteenthRest);
}

TEST_F(DrawingTest, TheAltoHeadMovesBesideTheSoprano) {
    struct Case {
        const char* name;
        int sopranoLine;
        int sopranoLength;
        bool sopranoTriplet;
        int altoLine;
        int altoLength;
        int altoColour;
        int altoHeadX; ///< the point of the alto's head: note x - 2.85
        const char* golden;
    };
    const Case cases[] = {
        {"a step apart", 14, kQuarter, false, 13, kQuarter, 0, 91, "alto_shift_12"},
        {"beside a triplet eighth", 14, kEighth, true, 13, kQuarter, 0, 86, "alto_shift_7"},
        {"one line, other length", 14, kQuarter, false, 14, kHalf, 0, 91, nullptr},
        {"one line, other colour", 14, kQuarter, false, 14, kQuarter, 0xFF0000, 91, nullptr},
        {"one line, alike", 14, kQuarter, false, 14, kQuarter, 0, 79, nullptr},
        {"a third apart", 14, kQuarter, false, 12, kQuarter, 0, 79, nullptr},
    };
    for (const Case& c : cases) {
        NewScore();
        for (int k = 0; k < (c.sopranoTriplet ? 3 : 1); ++k) {
            Note(0, c.sopranoLine, c.sopranoLength);
        }
        if (c.sopranoTriplet) {
            doc->SetTriplet(0, 0, 2, true);
        }
        Note(1, c.altoLine, c.altoLength);
        doc->SetNoteColour(1, 0, c.altoColour);
        RecordOnScreen();
        const int code = c.altoLength == kHalf ? 161 : 163;
        std::ostringstream head;
        head.setf(std::ios::fixed);
        head.precision(2);
        head << "glyph large " << code << " " << c.altoHeadX - 2.85 << " ";
        bool found = false;
        for (const std::string& line : Calls(head.str())) {
            found = true;
            (void)line;
        }
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(NoteAt(1, 0), Place(0, 79)) << c.name << ": the record keeps the column's x";
        if (c.golden != nullptr) {
            ExpectGoldenRecording(c.golden);
        }
    }
}

TEST_F(DrawingTest, LedgerLinesAccidentalsAndDots) {
    Note(0, 8, kQuarter, 1);  // middle C: one ledger line below; sharp
    Note(0, 21, kQuarter, 2); // above the first ledger line; double sharp
    Note(0, 13, 18, 3);       // dotted, in a space; natural
    Note(0, 14, 18, -1);      // dotted, on a line; flat
    Note(0, 15, 72, -2);      // dotted whole; double flat
    Note(0, 19, kQuarter);    // just above the staff: no ledger line
    RecordOnScreen();
    // Column x: 79 + 7 (sharp), 114 + 7 (double sharp), 149 + 7, 184 + 7, 219 + 14.
    EXPECT_TRUE(Drew("line 82.00 140.00 98.00 140.00 1.00 #FF000000")) << "ledger line of middle C";
    EXPECT_TRUE(Drew("glyph large 83 77.00 108.50 #FF000000")) << "sharp at x - 9";
    EXPECT_TRUE(Drew("line 117.00 104.00 133.00 104.00 1.00 #FF000000"));
    EXPECT_FALSE(Drew("line 111.00 98.00 127.00 98.00 1.00 #FF000000")) << "one ledger line for line 21";
    EXPECT_TRUE(Drew("glyph large 84 110.00 69.50 #FF000000")) << "double sharp at x - 11";
    EXPECT_TRUE(Drew("glyph large 82 147.00 93.50 #FF000000")) << "natural at x - 9";
    EXPECT_TRUE(Drew("circle 166.00 124.50 3.00 #FF000000")) << "dot in the space: y - 0.5";
    EXPECT_TRUE(Drew("glyph large 81 182.00 90.50 #FF000000")) << "flat at x - 9";
    EXPECT_TRUE(Drew("circle 201.00 118.50 3.00 #FF000000")) << "dot of a note on a line: y - 3.5";
    EXPECT_TRUE(Drew("glyph large 80 219.00 87.50 #FF000000")) << "double flat at x - 14";
    EXPECT_TRUE(Drew("glyph large 227 228.15 87.50 #FF000000")) << "whole note at x - 4.85";
    EXPECT_TRUE(Drew("circle 244.00 118.50 3.00 #FF000000")) << "a whole note's dot at x + 11, in a space";
    ExpectGoldenRecording("ledger_lines_accidentals_dots");
}

TEST_F(DrawingTest, LedgerLinesOfTheOutermostStaffLines) {
    struct Case {
        int line;
        int ledgerLines;
    };
    const Case cases[] = {{127, 54}, {-1, 5}, {8, 1},        {9, 0},       {19, 0},
                          {20, 1},   {0, 5},  {INT_MAX, 64}, {INT_MIN, 64}};
    for (const Case& c : cases) {
        NewScore();
        Note(0, 14, kQuarter);
        doc->GetNotePause(0, 0).line = c.line;
        RecordOnScreen();
        int ledger = 0;
        for (const std::string& line : Calls("line 75.00 ")) {
            ledger += line.find(" 91.00 ") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(ledger, c.ledgerLines) << "line " << c.line;
    }
}

TEST_F(DrawingTest, FermatasAndVoltas) {
    Note(0, 14, kQuarter);
    Note(0, 22, kQuarter);
    Note(1, 10, kQuarter);
    Note(1, 12, kQuarter);
    CNotePause& soprano = doc->GetNotePause(0, 0);
    soprano.fermata = 1;
    soprano.volta = 1;
    doc->GetNotePause(0, 1).volta = 2;
    doc->GetNotePause(1, 0).fermata = 1;
    RecordOnScreen();
    // Soprano on the middle line (y 122): fermata at p = min(97, 107); volta from u = min(100, 103,
    // 97 - 10) = 87 up to 73 and 35 along.
    EXPECT_TRUE(Drew("glyph large 117 75.00 65.50 #FF000000"));
    EXPECT_TRUE(Drew("line 75.00 87.00 75.00 73.00 1.00 #FF000000"));
    EXPECT_TRUE(Drew("line 75.00 73.00 110.00 73.00 1.00 #FF000000"));
    EXPECT_TRUE(Drew("text left volta 77.00 73.80 #FF000000 \"1\""));
    EXPECT_TRUE(Drew("circle 89.00 84.00 2.00 #FF000000"));
    // Alto on the bottom line (y 134): fermata below at p = max(159, 143).
    EXPECT_TRUE(Drew("glyph large 107 75.00 127.50 #FF000000"));
    // The second volta over a note above the staff (y 98): u = min(76, 103).
    EXPECT_TRUE(Drew("text left volta 105.00 62.80 #FF000000 \"2\""));
    EXPECT_TRUE(Drew("circle 118.00 73.00 2.00 #FF000000"));
    ExpectGoldenRecording("fermatas_and_voltas");
}

TEST_F(DrawingTest, ColoursAreOpaqueAndLedgerLinesAndDotsBlack) {
    Note(0, 20, 18);
    AddRest(1, 18);
    doc->SetNoteColour(0, 0, 0x12AB34);
    doc->SetNoteColour(1, 0, 0x0000FF);
    RecordOnScreen();
    // The soprano on the first ledger line above the staff (y 104).
    EXPECT_TRUE(Drew("glyph large 162 76.15 72.50 #FF12AB34")) << "head in the note's colour";
    EXPECT_TRUE(Drew("line 75.00 104.00 91.00 104.00 1.00 #FF000000")) << "ledger line black";
    EXPECT_TRUE(Drew("circle 89.00 100.50 3.00 #FF000000")) << "a note's dot black";
    // The alto's dotted quarter rest, alone beside a note: line min(20 - 5, 14) = 14 (y 122).
    EXPECT_TRUE(Drew("glyph large 75 79.00 90.50 #FF0000FF")) << "rest in its colour";
    EXPECT_TRUE(Drew("circle 86.00 124.00 3.00 #FF0000FF")) << "a rest's dot in its colour";
}

TEST_F(DrawingTest, APlaceHolderColumnIsFourWideShownOrNot) {
    Note(0, 14, kQuarter);
    Note(0, 14, kQuarter);
    doc->InsertPlaceholder(0, 1);
    doc->InsertPlaceholder(3, 0);
    for (const bool shown : {true, false}) {
        LayoutSettings settings = WholeScoreOnScreen();
        settings.placeholdersVisible = shown;
        Record(settings);
        // The bass's place-holder column at x 79, the soprano's after its first note at 83 + 28.
        EXPECT_EQ(Calls("fill").size(), shown ? 2u : 0u);
        if (shown) {
            EXPECT_TRUE(Drew("fill 77.00 241.00 3.00 8.00 #C0FF8080")) << "bass: lower staff top + 21";
            EXPECT_TRUE(Drew("fill 109.00 112.00 3.00 8.00 #C0FF8080")) << "soprano: system y + 2";
            ExpectGoldenRecording("placeholders");
        }
        EXPECT_EQ(NoteAt(0, 0), Place(0, 83)) << "still 4 wide";
        EXPECT_EQ(NoteAt(0, 2), Place(0, 115)) << "still 4 wide";
    }
    LayoutSettings printing = WholeScoreOnScreen();
    printing.printing = true;
    printing.printedPage = 1;
    Record(printing);
    EXPECT_TRUE(Calls("fill").empty()) << "never on paper";
}

TEST_F(DrawingTest, EachBarLineTypeAndItsLabel) {
    // Two quarters with the bar line between them at x 100; a second system shows a label inside it.
    for (int type = 0; type < 7; ++type) {
        NewScore();
        AddNotes(0, 2, kQuarter);
        doc->InsertTaktstrich(kQuarter, type, false);
        doc->GetTaktstrich(0).label = "Fine";
        RecordOnScreen();
        std::string shape;
        for (const std::string& line : Calls("")) {
            const bool barPart = line.find(" 110.00 ") != std::string::npos &&
                                 (line.find(" 244.00 ") != std::string::npos || line.rfind("circle", 0) == 0);
            if ((barPart && line.find("line 26.00") == std::string::npos) || line.rfind("circle", 0) == 0) {
                shape += line + "\n";
            }
        }
        EXPECT_TRUE(Drew("text left label 106.00 71.00 #FF000000 \"Fine\"")) << type;
        ExpectGolden("drawing_bar_line_type_" + std::to_string(type), shape);
    }
    // Repeat end and begin: dots at c - 8, thin at c - 3, thick at c, thin at c + 3, dots at c + 5.
    const std::string golden5 = "drawing_bar_line_type_5";
    doc->OnNewDocument();
    AddNotes(0, 2, kQuarter);
    doc->InsertTaktstrich(kQuarter, CTaktstrich::kRepeatEndBegin, false);
    RecordOnScreen();
    EXPECT_TRUE(Drew("circle 98.00 117.00 3.00 #FF000000"));
    EXPECT_TRUE(Drew("line 103.00 110.00 103.00 244.00 1.00 #FF000000"));
    EXPECT_TRUE(Drew("line 106.00 110.00 106.00 244.00 3.00 #FF000000"));
    EXPECT_TRUE(Drew("line 103.00 110.00 103.00 244.00 1.00 #FF000000"));
    EXPECT_TRUE(Drew("circle 111.00 234.00 3.00 #FF000000"));
}

TEST_F(DrawingTest, ABarLineReachedAtFourSeventyIsDrawnAtTheStaffEnd) {
    AddNotes(0, 16, kQuarter);
    doc->InsertTaktstrich(14 * kQuarter, CTaktstrich::kPlain, false);
    doc->GetTaktstrich(0).label = "not drawn at a system's end";
    doc->InsertPlaceholder(0, 0);
    RecordOnScreen();
    EXPECT_EQ(BarLineAt(0), Place(0, 496));
    EXPECT_TRUE(Drew("line 496.00 110.00 496.00 244.00 1.00 #FF000000"));
    for (const std::string& line : Calls("text left label")) {
        EXPECT_EQ(line.find("not drawn"), std::string::npos)
            << "the label of a bar line that ends its system";
    }
    ExpectGoldenRecording("bar_line_at_staff_end");
}

/// Records the note tooltips a pass registers.
class NoteTooltips : public TooltipSink {
public:
    void AddNoteTool(int id, const ToolRect& rect, const std::string& text) override {
        tools.push_back({id, rect, text});
    }
    void AddSymbolTool(int, const ToolRect&, const std::string&) override {}
    struct Tool {
        int id;
        ToolRect rect;
        std::string text;
        bool operator==(const Tool&) const = default;
    };
    std::vector<Tool> tools;
};

TEST_F(DrawingTest, NoteAnnotationsBecomeTooltipsAlsoOnSystemsNotDrawn) {
    AddNotes(0, 80, kQuarter);
    AddNote(1, 0, 13, kQuarter);
    doc->SetNoteAnnotation(1, 0, "parallel fifths");
    doc->SetNoteAnnotation(0, 60, "far away");
    LayoutSettings firstPageOnly;
    firstPageOnly.hasWindow = true;
    firstPageOnly.visibleWidth = 100;
    firstPageOnly.visibleHeight = 100;
    NoteTooltips sink;
    RecordingCanvas canvas;
    DrawScore(*doc, canvas, firstPageOnly, &sink);
    // The alto beside the soprano's middle line moves to x 91 (y 125). Soprano note 60 begins system 4,
    // page 3 (page x 1058, system y 110), which is not drawn: only the visible page and its neighbours are.
    const std::vector<NoteTooltips::Tool> expected = {
        {2, {87, 114, 103, 126}, "parallel fifths"},
        {241, {1058 + 63 - 4, 111, 1058 + 63 + 12, 123}, "far away"},
    };
    std::vector<NoteTooltips::Tool> sorted = sink.tools;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(canvas.Text().find("system 4"), std::string::npos) << "page 3 lies beyond the drawn pages";

    NoteTooltips again;
    DrawScore(*doc, canvas, firstPageOnly, &again);
    EXPECT_TRUE(again.tools.empty()) << "registered once";
}

TEST_F(DrawingTest, DamagedElementsAreDrawnWithoutHarm) {
    // Fields outside their ranges, as a damaged file or an old version might hold them.
    Note(0, 14, kQuarter);
    Note(0, 14, kQuarter);
    Note(0, 14, kQuarter);
    Note(1, 12, kQuarter);
    CNotePause& first = doc->GetNotePause(0, 0);
    first.accidental = 9;
    first.volta = 7;
    first.triplet = CNotePause::kTripletLast; // the last of a triplet never begun
    doc->GetNotePause(0, 1).triplet = 5;
    doc->GetNotePause(0, 2).tie = 1;  // tied on at the end of the voice
    doc->GetNotePause(0, 2).beam = 1; // beamed on at the end of the voice
    doc->GetNotePause(1, 0).line = -1000000;
    RecordOnScreen();
    EXPECT_EQ(Calls("glyph large 162").size(), 3u);
    EXPECT_TRUE(Calls("text left volta").empty()) << "only voltas 1 and 2 are drawn";
    EXPECT_TRUE(Calls("glyph large 8").empty()) << "no accidental sign for an unknown value";
}

} // namespace
