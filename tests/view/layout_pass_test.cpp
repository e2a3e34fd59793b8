// The layout pass: page grid, system starts, column widths, splitting at bar lines, line breaks, the
// records and marks it leaves in the document, and its limits.
#include "platform/Folders.h"
#include "tests/support/FunctionSymbols.h"
#include "tests/view/LayoutFixture.h"
#include "view/layout/DrawContext.h"
#include "view/layout/NullCanvas.h"
#include "view/layout/PassSteps.h"
#include "view/layout/TableTextMeasurer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using PassTest = LayoutTest;

/// x of successive columns of quarters from `first`: one every 28 units.
std::vector<Place> Quarters(int system, int first, int count) {
    std::vector<Place> places;
    for (int k = 0; k < count; ++k) {
        places.push_back({system, first + 28 * k});
    }
    return places;
}

std::vector<Place> Join(std::vector<Place> a, const std::vector<Place>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PassTest, AnEmptyScoreIsOnePageOfOneSystem) {
    doc->SetMaxLine(5);
    LayoutScore(*doc);
    EXPECT_EQ(doc->GetMaxLine(), 0);
    EXPECT_EQ(doc->GetPageWidth(), 529);
    EXPECT_EQ(doc->GetPageHeight(), 630);
    EXPECT_EQ(doc->GetModCount(), 0);
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

TEST_F(PassTest, QuartersInFourFourFillTwoSystems) {
    AddNotes(0, 28, kQuarter);
    AddBarLines(kWhole, 7 * kWhole);
    doc->InsertTaktstrich(7 * kWhole, CTaktstrich::kFinal, false);
    LayoutScore(*doc);

    // System 0: three bars and two quarters from 79 (the time signature keeps its gap), 28 a column
    // and 12 a bar line; system 1 from 63.
    const std::vector<Place> expected =
        Join(Join(Join(Join(Join(Join(Quarters(0, 79, 4), Quarters(0, 203, 4)), Quarters(0, 327, 4)),
                            Quarters(0, 451, 2)),
                       Quarters(1, 63, 2)),
                  Join(Quarters(1, 131, 4), Quarters(1, 255, 4))),
             Quarters(1, 379, 4));
    EXPECT_EQ(VoiceRecords(0), expected);
    const std::vector<Place> barLines = {{0, 190}, {0, 314}, {0, 438}, {1, 118},
                                         {1, 242}, {1, 366}, {1, 496}};
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(BarLineAt(b), barLines[static_cast<std::size_t>(b)]) << "bar line " << b;
    }
    // The final bar line fills system 1 and closes the score: no system follows it.
    EXPECT_EQ(doc->GetMaxLine(), 1);
    EXPECT_EQ(doc->GetPageWidth(), 529);
}

/// Seven bars of quarters whose seventh bar ends at the staff's end of system 1.
struct ScoreEndCase {
    const char* name;
    int lastBarLine;  ///< bar lines every whole note up to this time
    int lastType;     ///< the type of the bar line at the score's end (when there is one)
    int lastSystem;   ///< maxline and the pass's last system
    int drawnSystems; ///< systems drawn on a screen that shows every page
};

TEST_F(PassTest, NothingFollowsTheBarLineThatClosesTheScore) {
    const ScoreEndCase cases[] = {
        {"a final bar line at the staff's end", 7 * kWhole, CTaktstrich::kFinal, 1, 2},
        {"a plain bar line at the staff's end", 7 * kWhole, CTaktstrich::kPlain, 1, 2},
        {"a repeat sign at the staff's end", 7 * kWhole, CTaktstrich::kRepeatEnd, 1, 2},
        // A score not closed yet keeps the system after its last full one, for the notes to come.
        {"no bar line at the score's end", 6 * kWhole, CTaktstrich::kPlain, 2, 3},
    };
    for (const ScoreEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewScore();
        AddNotes(0, 28, kQuarter);
        AddBarLines(kWhole, c.lastBarLine - kWhole);
        doc->InsertTaktstrich(static_cast<unsigned>(c.lastBarLine), c.lastType, false);
        const LayoutResult result = Record(WholeScoreOnScreen());
        EXPECT_EQ(result.lastSystem, c.lastSystem);
        EXPECT_EQ(doc->GetMaxLine(), c.lastSystem);
        EXPECT_EQ(doc->GetPageWidth(), (c.lastSystem / 2 + 1) * 529);
        EXPECT_EQ(RecordingLines(recording, "system ").size(), static_cast<std::size_t>(c.drawnSystems));
        if (c.lastBarLine == 7 * kWhole) {
            ASSERT_EQ(BarLineAt(6), Place(1, 496)) << "the score ends at the staff's end";
        }
    }
}

TEST_F(PassTest, APrintingPassStopsAfterThePrintedPageAndWritesNoExtent) {
    AddNotes(0, 28, kQuarter);
    AddBarLines(kWhole, 7 * kWhole);
    doc->SetMaxLine(9);
    doc->SetPageSize(777, 888);
    LayoutSettings printing;
    printing.printing = true;
    printing.printedPage = 1;
    const LayoutResult result = Record(printing);
    EXPECT_EQ(result.lastSystem, 1);
    EXPECT_EQ(result.lastColumnSystem, 1);
    EXPECT_EQ(result.pageWidth, 0);
    EXPECT_EQ(doc->GetMaxLine(), 9);
    EXPECT_EQ(doc->GetPageWidth(), 777);
    EXPECT_EQ(BarLineAt(6), Place(1, 496));
    EXPECT_NE(recording.find("system 1\n"), std::string::npos);
    EXPECT_EQ(recording.find("system 2\n"), std::string::npos);

    // Without a page to print nothing is laid out or drawn.
    doc->SetNoteLayout(0, 0, 42, 42);
    printing.printedPage = 0;
    Record(printing);
    EXPECT_EQ(NoteAt(0, 0), Place(42, 42));
    EXPECT_EQ(recording, "save\nrestore\n");
}

TEST_F(PassTest, PrintingALaterPageGoesOnOnlyWhileItsMarksAreOpen) {
    AddNotes(0, 120, kQuarter);
    LayoutSettings printing;
    printing.printing = true;
    printing.printedPage = 2;
    const LayoutResult result = Record(printing);
    // Page 2 holds systems 2 and 3; system 4 brings the next note after page 2's last one (a crossing
    // line could join them), and nothing of it is drawn.
    EXPECT_EQ(result.lastSystem, 4);
    EXPECT_EQ(recording.find("system 1\n"), std::string::npos);
    EXPECT_NE(recording.find("system 2\n"), std::string::npos);
    EXPECT_NE(recording.find("system 3\n"), std::string::npos);
    EXPECT_EQ(recording.find("system 4\n"), std::string::npos);
}

struct StartCase {
    const char* name;
    int accidentals;
    int numerator;
    int denominator;
    int firstSystem; ///< x of the first column of system 0
    int laterSystem; ///< x of the first column of system 1
};

TEST_F(PassTest, SystemStartsLeaveRoomForKeyAndTime) {
    const StartCase cases[] = {
        {"C major 4/4", 0, 4, 4, 79, 63},   {"three sharps", 3, 4, 4, 103, 87},
        {"five flats", -5, 4, 4, 119, 103}, {"12/8", 0, 12, 8, 83, 63},
        {"3/16", 0, 3, 16, 83, 63},         {"numerator 0", 0, 0, 4, 63, 63},
        {"common time", 0, -1, 4, 79, 63},  {"alla breve", 0, -2, 2, 79, 63},
    };
    for (const StartCase& c : cases) {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
        doc->SetKey(Tonart(c.accidentals, false));
        doc->SetTimeSignature(c.numerator, c.denominator);
        AddNotes(0, 30, kQuarter);
        LayoutScore(*doc);
        EXPECT_EQ(NoteAt(0, 0), Place(0, c.firstSystem)) << c.name;
        int first = 0;
        while (NoteAt(0, first).first == 0) {
            ++first;
        }
        EXPECT_EQ(NoteAt(0, first), Place(1, c.laterSystem)) << c.name;
    }
}

TEST_F(PassTest, AHalfNoteAcrossABarLineIsSplitIntoTiedQuarters) {
    AddNotes(0, 3, kQuarter);
    AddNotes(0, 1, kHalf);
    AddNotes(0, 1, kQuarter);
    AddNotes(1, 6, kQuarter);
    AddBarLines(kWhole, 2 * kWhole);
    LayoutScore(*doc);
    // The half note's record is its first quarter; its second quarter stands after the bar line at
    // 197, where the alto's fifth quarter is.
    EXPECT_EQ(NoteAt(0, 3), Place(0, 163));
    EXPECT_EQ(BarLineAt(0), Place(0, 190));
    EXPECT_EQ(NoteAt(1, 4), Place(0, 203));
    EXPECT_EQ(NoteAt(0, 4), Place(0, 231));
    EXPECT_EQ(NoteAt(1, 5), Place(0, 231));
    EXPECT_EQ(doc->GetNotePauseCount(0), 5) << "the split is drawn, not stored";
}

TEST_F(PassTest, AWholeNoteThirtyBeforeABarLineIsSplitIntoHalves) {
    AddNote(0, 0, 14, 18);
    AddNotes(0, 1, kWhole);
    AddNotes(0, 1, kQuarter);
    AddBarLines(kWhole, kWhole);
    LayoutScore(*doc);
    // 24 + 24: the first half at 101 (31 wide), its second half at 132, then the bar line.
    EXPECT_EQ(NoteAt(0, 1), Place(0, 107));
    EXPECT_EQ(BarLineAt(0), Place(0, 168));
    EXPECT_EQ(NoteAt(0, 2), Place(0, 181));
}

TEST_F(PassTest, RestsAreNotSplitAndARemainderIsNotSplitAgain) {
    AddNotes(0, 3, kQuarter);
    AddRest(0, kHalf);
    AddNotes(0, 1, kQuarter);
    AddNotes(1, 1, kEighth);
    AddNote(1, 0, 14, 72);
    AddBarLines(kWhole, 2 * kWhole);
    LayoutScore(*doc);
    // Alto: 72 from time 6 with 42 left to the bar line: its first part is 36 (the nearest of 72, 36,
    // 24 and 48, 36 first on the tie), 31 wide.
    EXPECT_EQ(NoteAt(1, 1), Place(0, 104));
    // Soprano: quarters at 129 and 157, the half rest at 185 in one piece (31 wide); the alto's
    // remainder of 36 at 216 crosses the bar line and is drawn whole (31 wide); the bar line at 48
    // follows it, then the soprano's last quarter.
    EXPECT_EQ(NoteAt(0, 3), Place(0, 191));
    EXPECT_EQ(BarLineAt(0), Place(0, 252));
    EXPECT_EQ(NoteAt(0, 4), Place(0, 265));
}

/// One column-width case: a score built by `fill`, and the x at which element `index` of voice 0
/// must stand.
struct WidthCase {
    const char* name;
    std::function<void(CVarnelDoc&)> fill;
    int index;
    int expectedX;
};

TEST_F(PassTest, ColumnsTakeTheWidthOfTheirShortestNoteOrTheirSymbol) {
    const WidthCase cases[] = {
        {"whole", [](CVarnelDoc& d) { AppendNotes(d, 0, 2, kWhole); }, 1, 79 + 34},
        {"dotted half", [](CVarnelDoc& d) { AppendNotes(d, 0, 2, 36); }, 1, 79 + 31},
        {"dotted eighth", [](CVarnelDoc& d) { AppendNotes(d, 0, 2, 9); }, 1, 79 + 25},
        {"sixteenth", [](CVarnelDoc& d) { AppendNotes(d, 0, 2, kSixteenth); }, 1, 79 + 24},
        {"the shortest of two voices",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 2, kHalf);
             AppendNotes(d, 3, 4, kEighth);
         },
         1, 79 + 25 + 25 + 25 + 25},
        {"triplet eighth",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 3, kEighth);
             d.SetTriplet(0, 0, 2, true);
         },
         1, 79 + 25},
        {"length 5 keeps only the symbol's 13", [](CVarnelDoc& d) { AppendNotes(d, 0, 2, 5); }, 1, 79 + 13},
        {"a place-holder column",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 1, kQuarter);
             d.InsertPlaceholder(0, 0);
         },
         1, 79 + 4},
        {"a sharp moves the column 7",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 1, kQuarter);
             AppendNotes(d, 0, 1, kQuarter, 1, 1);
         },
         1, 79 + 28 + 7},
        {"a double flat moves it 14",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 1, kQuarter);
             AppendNotes(d, 0, 1, kQuarter, 10, -2);
         },
         1, 79 + 28 + 14},
        {"a split note's remainder keeps the room of its accidental",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 3, kQuarter);
             AppendNotes(d, 0, 1, kHalf, 1, 1);
             AppendNotes(d, 0, 1, kQuarter);
             d.InsertTaktstrich(kWhole, CTaktstrich::kPlain, false);
         },
         // The half at 157 + 7, the bar line at 191, the remainder column at 204 + 7, 28 wide.
         4, 245},
        {"T with parallel p and secondary Dp",
         [](CVarnelDoc& d) {
             AppendNotes(d, 0, 2, kQuarter);
             StoreFunction(d, 0, std::nullopt,
                           {.function_type = CFunktionStandard::kTonic,
                            .parallel = 2,
                            .inter = 5,
                            .alt1 = CFunktionStandard::kLowered,
                            .alt2 = CFunktionStandard::kLowered});
         },
         1, 79 + 43},
    };
    for (const WidthCase& c : cases) {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
        c.fill(*doc);
        LayoutScore(*doc);
        EXPECT_EQ(NoteAt(0, c.index), Place(0, c.expectedX)) << c.name;
    }
}

TEST_F(PassTest, TheWidthTableKnowsNoOtherLengths) {
    const int widths[][2] = {{72, 34}, {48, 34}, {36, 31}, {24, 31}, {18, 28}, {12, 28}, {9, 25},
                             {6, 25},  {3, 24},  {5, 0},   {1, 0},   {0, 0},   {96, 0}};
    for (const auto& [length, width] : widths) {
        EXPECT_EQ(ColumnWidthForLength(length), width) << "length " << length;
    }
}

TEST_F(PassTest, BarLinesAdvanceByTheirType) {
    const int advances[] = {12, 12, 13, 14, 14, 16};
    for (int type = 0; type < 6; ++type) {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
        AddNotes(0, 2, kQuarter);
        doc->InsertTaktstrich(kQuarter, type, false);
        LayoutScore(*doc);
        EXPECT_EQ(BarLineAt(0), Place(0, 106)) << "type " << type;
        EXPECT_EQ(NoteAt(0, 1), Place(0, 107 + advances[type])) << "type " << type;
    }
}

TEST_F(PassTest, ABarLineNearTheRightLimitGoesToTheStaffEnd) {
    // After 13 quarters and a sixteenth x is 467: the bar line stands at 466 and one more column
    // fits. A place-holder in front brings x to 471, where x + 11 reaches 480: the bar line goes to 496
    // and fills the system.
    for (const bool placeholder : {false, true}) {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
        AddNotes(0, 13, kQuarter);
        AddNotes(0, 1, kSixteenth);
        AddNotes(0, 2, kQuarter);
        doc->InsertTaktstrich(13 * kQuarter + kSixteenth, CTaktstrich::kPlain, false);
        if (placeholder) {
            doc->InsertPlaceholder(0, 0);
        }
        LayoutScore(*doc);
        const int p = placeholder ? 1 : 0;
        EXPECT_EQ(NoteAt(0, 13 + p), Place(0, 443 + 4 * p));
        EXPECT_EQ(BarLineAt(0), Place(0, placeholder ? 496 : 466));
        EXPECT_EQ(NoteAt(0, 14 + p), placeholder ? Place(1, 63) : Place(0, 479));
    }
}

TEST_F(PassTest, JazzChordNamesEndSystemsFifteenEarlier) {
    AddNotes(0, 40, kQuarter);
    LayoutScore(*doc);
    EXPECT_EQ(NoteAt(0, 15), Place(1, 63)) << "function theory: 15 columns up to 480";
    doc->SetFunktionDisplayMode(CVarnelDoc::kJazz);
    LayoutScore(*doc);
    EXPECT_EQ(NoteAt(0, 14), Place(1, 63)) << "jazz: 14 columns up to 465";
}

TEST_F(PassTest, OnlyAFullBarRaisesTheBarNumber) {
    struct BarCase {
        const char* name;
        std::vector<unsigned> times;
        std::vector<int> numbers; ///< the bar number after each bar line
    };
    const BarCase cases[] = {
        {"a pick-up keeps number 1", {24, 72, 120}, {1, 2, 3}},
        {"a shortened bar", {48, 72, 120}, {2, 2, 3}},
        {"regular bars", {48, 96, 144}, {2, 3, 4}},
    };
    NullCanvas canvas;
    const LayoutSettings settings;
    const TableTextMeasurer measurer;
    for (const BarCase& c : cases) {
        doc->OnNewDocument();
        for (const unsigned t : c.times) {
            doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
        }
        DrawContext ctx(*doc, canvas, settings, measurer, nullptr);
        ctx.rightLimit = 480;
        ctx.x = 100;
        for (std::size_t b = 0; b < c.times.size(); ++b) {
            ASSERT_TRUE(DrawBarLines(ctx, static_cast<int>(c.times[b])));
            EXPECT_EQ(ctx.barNumber, c.numbers[b]) << c.name << ", bar line " << b;
            // The messages that name a bar count as the score does.
            EXPECT_EQ(doc->GetBarNumberAt(c.times[b]), ctx.barNumber) << c.name << ", bar line " << b;
            EXPECT_EQ(doc->GetBarNumberAt(c.times[b] - 1), b == 0 ? 1 : c.numbers[b - 1])
                << c.name << ", before bar line " << b;
        }
        EXPECT_FALSE(DrawBarLines(ctx, 100000)) << "no bar line left";
    }
}

TEST_F(PassTest, SymbolsBeyondTheLastNoteGetColumnsOfTheirOwn) {
    AddNotes(0, 2, kQuarter);
    for (int n = 0; n < 4; ++n) {
        StoreFunction(*doc, n, std::nullopt,
                      {.function_type = CFunktionStandard::kTonic,
                       .alt1 = CFunktionStandard::kLowered,
                       .alt2 = CFunktionStandard::kLowered});
    }
    doc->InsertTaktstrich(2 * kQuarter, CTaktstrich::kFinal, false);
    LayoutScore(*doc);
    // Two note columns, the final bar line (101 + 28 - 1 = 128, 14 wide), then 28 per symbol.
    EXPECT_EQ(BarLineAt(0), Place(0, 134));
    EXPECT_EQ(SymbolAt(2).first, Place(0, 148));
    EXPECT_EQ(SymbolAt(3).first, Place(0, 176));
}

TEST_F(PassTest, AZeroLengthElementIsRemovedWithoutAnUndoStep) {
    for (const bool busy : {false, true}) {
        doc->OnNewDocument();
        AddNotes(0, 3, kQuarter);
        doc->GetNotePause(0, 1).length = 0;
        const int snapshots = doc->GetUndoSnapshotCount();
        doc->SetBusy(busy);
        LayoutScore(*doc);
        EXPECT_EQ(doc->IsBusy(), busy) << "the busy mark is put back as found";
        doc->SetBusy(false);
        EXPECT_EQ(doc->GetNotePauseCount(0), 2);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "busy " << busy;
    }
}

TEST_F(PassTest, PlaceHoldersAreKept) {
    AddNotes(0, 2, kQuarter);
    doc->InsertPlaceholder(0, 1);
    LayoutScore(*doc);
    EXPECT_EQ(doc->GetNotePauseCount(0), 3);
    EXPECT_EQ(VoiceRecords(0), (std::vector<Place>{{0, 79}, {0, 107}, {0, 111}}));
}

TEST_F(PassTest, FourHundredSystemsAreLaidOutAndTwoHundredDrawn) {
    // 15 quarters a system: 5999 of them end inside system 399.
    AddNotes(0, 5999, kQuarter);
    const LayoutResult result = Record(WholeScoreOnScreen());
    EXPECT_TRUE(result.pageLimitMessageDue);
    EXPECT_EQ(doc->GetMaxLine(), 399);
    EXPECT_EQ(NoteAt(0, 5998).first, 399);
    EXPECT_EQ(doc->GetPageWidth(), 8 * 529);
    EXPECT_EQ(doc->GetPageHeight(), 25 * 630);
    EXPECT_NE(recording.find("system 199\n"), std::string::npos);
    EXPECT_EQ(recording.find("system 200\n"), std::string::npos);
    // Nothing after system 199's output but the end of the pass.
    const std::string tail = recording.substr(recording.find("system 199\n"));
    EXPECT_EQ(tail.find("system", 1), std::string::npos);

    ShowDueLayoutMessages(result);
    LayoutScore(*doc);
    ASSERT_EQ(presenter_.shown.size(), 1u) << "once per run";
    EXPECT_EQ(presenter_.shown[0], "varnel can only display a maximum of 100 pages.");
}

TEST_F(PassTest, AMissingMusicFontIsReportedOncePerRun) {
    AddNotes(0, 1, kQuarter);
    RecordingCanvas withoutFont(false);
    EXPECT_TRUE(DrawScore(*doc, withoutFont, WholeScoreOnScreen(), nullptr).musicFontMessageDue);
    const LayoutResult second = DrawScore(*doc, withoutFont, WholeScoreOnScreen(), nullptr);
    EXPECT_FALSE(second.musicFontMessageDue);
    ShowDueLayoutMessages({.musicFontMessageDue = true});
    ASSERT_EQ(presenter_.shown.size(), 1u);
    // The message names the file the program reads, where it looks for it.
    const std::string file = (platform::ProgramDataFolder() / "fonts" / "bravura.otf").string();
    EXPECT_EQ(presenter_.shown[0], "\"" + file + "\" Font cannot be used!");
}

TEST_F(PassTest, HostileScoresEnd) {
    // Every voice full: bounded work, records in order.
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        AddNotes(v, CVarnelDoc::kMaxVoiceElements, kEighth);
    }
    LayoutScore(*doc);
    EXPECT_GT(doc->GetMaxLine(), 900);
    EXPECT_EQ(NoteAt(3, CVarnelDoc::kMaxVoiceElements - 1), NoteAt(0, CVarnelDoc::kMaxVoiceElements - 1));
    EXPECT_EQ(doc->GetFunktionCount(), CVarnelDoc::kMaxVoiceElements);
}

TEST_F(PassTest, AVeryLongJazzSuffixWidensItsColumn) {
    doc->SetFunktionDisplayMode(CVarnelDoc::kJazz);
    AddNotes(0, 3, kQuarter);
    doc->SetFunktionJazz(1, std::nullopt, 1, 0, std::string(300, 'x'), "", 0, 0);
    LayoutScore(*doc);
    // The second column alone runs past the right limit: the third starts the next system.
    EXPECT_EQ(NoteAt(0, 1), Place(0, 107));
    EXPECT_EQ(NoteAt(0, 2), Place(1, 63));
    EXPECT_EQ(doc->GetMaxLine(), 1);
}

TEST_F(PassTest, SymbolsThatChangeKeyEveryTimeStackInOneColumn) {
    AddNotes(0, 3, kQuarter);
    for (int n = 0; n < 20; ++n) {
        StoreFunction(*doc, n, Tonart(n % 2, false),
                      {.function_type = CFunktionStandard::kTonic,
                       .alt1 = CFunktionStandard::kLowered,
                       .alt2 = CFunktionStandard::kLowered});
    }
    LayoutScore(*doc);
    for (int n = 0; n < 20; ++n) {
        EXPECT_EQ(SymbolAt(n), std::make_pair(Place(0, 79), n % 2)) << "symbol " << n;
    }
    EXPECT_EQ(doc->GetModCount(), 19);
    // The renderers add to one width counter: 13 and 1 for each T.
    EXPECT_EQ(SymbolAt(20).first, Place(0, 79 + 33)) << "the next column gets a new symbol";
}

} // namespace
