// The harmony-symbol row of the layout pass: filling, modulations, marks, colours, tooltips, and the
// marking's band; drawing calls compared as recordings.
#include "tests/view/LayoutFixture.h"
#include "view/layout/SelectionBand.h"
#include "view/layout/TableTextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using SymbolRowTest = LayoutTest;

/// Records the tooltips a pass registers.
class RecordingSink : public TooltipSink {
public:
    struct Tool {
        int id;
        ToolRect rect;
        std::string text;
        bool operator==(const Tool&) const = default;
    };
    void AddNoteTool(int id, const ToolRect& rect, const std::string& text) override {
        notes.push_back({id, rect, text});
    }
    void AddSymbolTool(int id, const ToolRect& rect, const std::string& text) override {
        symbols.push_back({id, rect, text});
    }
    std::vector<Tool> notes;
    std::vector<Tool> symbols;
};

/// The lines of a recording that start with `kind`.
std::vector<std::string> LinesOf(const std::string& recording, const std::string& kind) {
    return RecordingLines(recording, kind);
}

/// The calls of `kind` at the symbol rows of the first system (a first y of 250 or more): the
/// title, page and staves stand above.
std::vector<std::string> SymbolRowLinesOf(const std::string& recording, const std::string& kind) {
    std::vector<std::string> lines;
    for (const std::string& line : LinesOf(recording, kind)) {
        std::istringstream fields(line.substr(kind.size()));
        std::string word;
        double x = 0.0;
        double y = 0.0;
        // Text calls name their font first.
        if (kind.rfind("text", 0) == 0) {
            fields >> word;
        }
        if (fields >> x >> y && y >= 250.0) {
            lines.push_back(line);
        }
    }
    return lines;
}

/// Function-theory symbol n: function type and parallel, in `key` (nothing: the key before it).
void SetFunction(CVarnelDoc& doc, int n, int type, int parallel = 0,
                 std::optional<Tonart> key = std::nullopt) {
    doc.SetFunktionStandard(n, key, type, parallel, 0, 0, 0, 0, 0, 0, 0);
}

/// What a recording draws on the two symbol rows of the first system, each as a horizontal extent:
/// texts by the widths the pass measures with (without the blanks a right-aligned text begins with),
/// boxes by their sides. Row 0 holds what stands above
/// y 303, row 1 what stands below.
std::map<int, std::vector<std::pair<double, double>>> SymbolRowExtents(const std::string& recording) {
    const TableTextMeasurer measurer;
    std::map<int, std::vector<std::pair<double, double>>> rows;
    for (const std::string& line : LinesOf(recording, "text ")) {
        std::istringstream fields(line.substr(5));
        std::string align;
        std::string font;
        double x = 0.0;
        double y = 0.0;
        fields >> align >> font >> x >> y;
        if (y < 250.0) {
            continue;
        }
        const std::size_t quote = line.find('"');
        std::string text = line.substr(quote + 1, line.size() - quote - 2);
        // Blanks in front of a right-aligned text (the padded key names) leave no mark.
        text.erase(0, align == "right" ? text.find_first_not_of(' ') : 0);
        TextFont f;
        f.face = "Liberation Sans";
        f.size = font == "main" ? 20 : 14;
        f.bold = true;
        const double width = measurer.MeasureWidth(f, text);
        const double left = align == "right" ? x - width : x;
        rows[y < 303.0 ? 0 : 1].push_back({left, left + width});
    }
    for (const std::string& line : SymbolRowLinesOf(recording, "rect ")) {
        std::istringstream fields(line.substr(5));
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        fields >> x >> y >> width;
        rows[y < 303.0 ? 0 : 1].push_back({x, x + width});
    }
    return rows;
}

TEST_F(SymbolRowTest, NoSymbolOrKeyNameOverlapsAnotherOnItsRow) {
    // Each case modulates twice in neighbouring columns: the second key name stands on the first
    // row again, where the column before it holds a symbol (or an empty symbol's box).
    struct Case {
        const char* name;
        int first; ///< function of symbol 0; 0 leaves it empty
    };
    const Case cases[] = {{"after a symbol", 3}, {"after an empty symbol's box", 0}};
    for (const Case& c : cases) {
        NewScore();
        AddNotes(0, 4, kQuarter);
        SetFunction(*doc, 0, c.first, 0, Tonart(0, false));
        SetFunction(*doc, 1, 1, 0, Tonart(-1, false));
        SetFunction(*doc, 2, 2, 0, Tonart(-1, false));
        SetFunction(*doc, 3, 3, 0, Tonart(2, false));
        SetFunction(*doc, 4, 1, 0, Tonart(2, false));
        SetFunction(*doc, 5, 1, 0, Tonart(2, false));
        Record(WholeScoreOnScreen());
        ASSERT_EQ(SymbolAt(3).second, 0) << c.name << ": the second modulation is back on the first row";
        ASSERT_EQ(SymbolAt(3).first.second, SymbolAt(2).first.second) << c.name;
        ASSERT_LT(SymbolAt(0).first.second, SymbolAt(2).first.second) << c.name;
        const auto rows = SymbolRowExtents(recording);
        ASSERT_EQ(rows.size(), 2u) << c.name;
        for (auto [row, extents] : rows) {
            std::sort(extents.begin(), extents.end());
            for (std::size_t k = 1; k < extents.size(); ++k) {
                EXPECT_LE(extents[k - 1].second, extents[k].first)
                    << c.name << ": row " << row << " at " << extents[k].first;
            }
        }
    }
}

TEST_F(SymbolRowTest, EveryColumnWithANoteOrRestGainsASymbolWithoutAnUndoStep) {
    // Soprano q q q h across the bar line; alto rests: the column after the bar line holds only the
    // half note's remainder and gets no symbol.
    AddNotes(0, 3, kQuarter);
    AddNotes(0, 1, kHalf);
    AddRest(1, kHalf);
    AddRest(1, kHalf);
    AddBarLines(kWhole, kWhole);
    const int snapshots = doc->GetUndoSnapshotCount();
    LayoutScore(*doc);
    ASSERT_EQ(doc->GetFunktionCount(), 4);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_FALSE(doc->IsBusy());
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(SymbolAt(n), std::make_pair(NoteAt(0, n), 0)) << "symbol " << n;
        EXPECT_TRUE(doc->GetFunktion(n).IsEmpty());
    }
    LayoutScore(*doc);
    EXPECT_EQ(doc->GetFunktionCount(), 4) << "a second pass adds none";
}

TEST_F(SymbolRowTest, AModulationStacksTwoSymbolsAndMovesTheRow) {
    AddNotes(0, 8, kQuarter);
    for (int n = 0; n < 8; ++n) {
        SetFunction(*doc, n, n % 3 + 1, 0, n < 6 ? Tonart(0, false) : Tonart(1, false));
    }
    doc->SetModCount(7);
    Record(WholeScoreOnScreen());
    EXPECT_EQ(SymbolAt(5), std::make_pair(Place(0, 219), 0));
    EXPECT_EQ(SymbolAt(6), std::make_pair(Place(0, 219), 1)) << "the new key's first symbol, 25 lower";
    EXPECT_EQ(SymbolAt(7), std::make_pair(Place(0, 247), 1)) << "the row stays";
    EXPECT_EQ(doc->GetModCount(), 1);
    // The key names: the document's before symbol 0, the new key's before symbol 6 on the second row.
    const std::vector<std::string> names = {
        "text right main 65.50 281.00 #FF000000 \"      C:\"",
        "text right main 205.50 306.00 #FF000000 \"      G:\"",
    };
    std::vector<std::string> drawn;
    for (const std::string& line : LinesOf(recording, "text right")) {
        drawn.push_back(line);
    }
    EXPECT_EQ(drawn, names);
}

TEST_F(SymbolRowTest, AModulationBackTogglesTheRowAgain) {
    AddNotes(0, 4, kQuarter);
    SetFunction(*doc, 0, 1, 0, Tonart(0, false));
    SetFunction(*doc, 1, 3, 0, Tonart(1, false));
    SetFunction(*doc, 2, 1, 0, Tonart(0, false));
    LayoutScore(*doc);
    EXPECT_EQ(SymbolAt(0), std::make_pair(Place(0, 79), 0));
    EXPECT_EQ(SymbolAt(1), std::make_pair(Place(0, 79), 1));
    EXPECT_EQ(SymbolAt(2), std::make_pair(Place(0, 79), 0));
    EXPECT_EQ(doc->GetModCount(), 2);
}

struct MarkCase {
    const char* name;
    int displayMode;
    bool printing;
    bool plainChords;               ///< figured bass: the symbols are chords without figures, not empty
    std::vector<std::string> marks; ///< the rect and line calls of the first two (empty) symbols
};

TEST_F(SymbolRowTest, EmptySymbolsAreBoxedDashedOrLeftOutWhenPrinting) {
    const MarkCase cases[] = {
        {"function theory",
         CVarnelDoc::kFunctionTheory,
         false,
         false,
         {"rect 77.00 287.00 13.00 7.00 1.00 #FF000000", "rect 105.00 287.00 13.00 7.00 1.00 #FF000000"}},
        {"roman numerals",
         CVarnelDoc::kRomanNumerals,
         false,
         false,
         {"rect 77.00 287.00 13.00 7.00 1.00 #FF000000", "rect 105.00 287.00 13.00 7.00 1.00 #FF000000"}},
        {"figured bass",
         CVarnelDoc::kFiguredBass,
         false,
         false,
         {"line 79.00 291.00 88.00 291.00 1.00 #FF000000",
          "line 107.00 291.00 116.00 291.00 1.00 #FF000000"}},
        // A chord without figures renders no items: a box at the symbol's y − 9 (the row's y).
        {"figured bass, plain chords",
         CVarnelDoc::kFiguredBass,
         false,
         true,
         {"rect 77.00 287.00 13.00 7.00 1.00 #FF000000", "rect 105.00 287.00 13.00 7.00 1.00 #FF000000"}},
        {"printing", CVarnelDoc::kFunctionTheory, true, false, {}},
    };
    for (const MarkCase& c : cases) {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(c.displayMode);
        AddNotes(0, 2, kQuarter);
        if (c.displayMode == CVarnelDoc::kFiguredBass) {
            for (int n = 0; n < 2; ++n) {
                doc->SetFunktionGeneralbass(n, std::nullopt, c.plainChords ? 1 : 0, 0, {});
            }
        }
        LayoutSettings settings = WholeScoreOnScreen();
        settings.printing = c.printing;
        settings.printedPage = 1;
        Record(settings);
        std::vector<std::string> marks = SymbolRowLinesOf(recording, "rect");
        for (const std::string& line : SymbolRowLinesOf(recording, "line")) {
            marks.push_back(line);
        }
        EXPECT_EQ(marks, c.marks) << c.name;
    }
}

TEST_F(SymbolRowTest, TheMarkedSymbolIsGreenWhateverItsHighlight) {
    AddNotes(0, 3, kQuarter);
    SetFunction(*doc, 0, 1);
    doc->FillFunktionenUpTo(2);
    doc->SetFunktionAnnotation(0, 2, "cadence", 0xFFC00000u, 1);
    LayoutSettings settings = WholeScoreOnScreen();
    settings.markedSymbol = 0;
    Record(settings);
    EXPECT_EQ(SymbolRowLinesOf(recording, "text left"),
              std::vector<std::string>{"text left main 76.30 281.50 #FF00C080 \"T\""});
    settings.markedSymbol = 1;
    Record(settings);
    const std::vector<std::string> marks = SymbolRowLinesOf(recording, "rect");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], "rect 105.00 287.00 13.00 7.00 1.00 #FF00C080") << "marked: green";
    EXPECT_EQ(marks[1], "rect 133.00 287.00 13.00 7.00 1.00 #FFC00000") << "highlighted: its colour";
    EXPECT_EQ(SymbolRowLinesOf(recording, "text left"),
              std::vector<std::string>{"text left main 76.30 281.50 #FFC00000 \"T\""});
}

TEST_F(SymbolRowTest, AnnotationsAreRegisteredOnceThroughTheSinkAndNeverWithoutOne) {
    AddNotes(0, 3, kQuarter);
    SetFunction(*doc, 1, 3);
    doc->FillFunktionenUpTo(2);
    doc->SetFunktionAnnotation(1, 2, "perfect cadence", 0xFF0000C0u, 1);
    doc->SetNoteAnnotationDrawn(false);

    LayoutScore(*doc);
    EXPECT_FALSE(doc->IsAnnotationDrawn()) << "a pass without window registers nothing";
    EXPECT_FALSE(doc->IsNoteAnnotationDrawn());

    RecordingSink sink;
    LayoutSettings window = WholeScoreOnScreen();
    window.visibleWidth = 0; // not even a drawn system is needed
    window.visibleX = 5000;
    EXPECT_TRUE(Record(window, &sink).tooltipsRegistered);
    const std::vector<RecordingSink::Tool> expected = {
        {2, {107 - 14, 287 + 9 - 17, 107 + 18, 287 + 9 + 13}, "perfect cadence"},
        {3, {135 - 7, 287 - 5, 135 + 16, 287 + 12}, "perfect cadence"},
    };
    EXPECT_EQ(sink.symbols, expected);
    EXPECT_TRUE(doc->IsAnnotationDrawn());
    EXPECT_TRUE(doc->IsNoteAnnotationDrawn());

    Record(WholeScoreOnScreen(), &sink);
    EXPECT_EQ(sink.symbols.size(), 2u) << "registered once";
}

TEST_F(SymbolRowTest, SymbolRowRecording) {
    doc->SetScoreTitle("Symbols");
    AddNotes(0, 6, kQuarter);
    AddNotes(3, 3, kHalf);
    AddBarLines(kWhole, kWhole);
    SetFunction(*doc, 0, 1);
    doc->SetFunktionStandard(1, std::nullopt, 2, 0, 0, 3, 7, 1, 0, 0, 1); // S with bass 3, 7, shortened
    SetFunction(*doc, 2, 3, 2);                                           // Dp
    doc->SetFunktionStandard(3, std::nullopt, 1, 2, 5, 0, 0, 0, 0, 0, 0); // Tp with Dp
    SetFunction(*doc, 4, 8, 0, Tonart(-1, false));                        // DD in F after a modulation
    doc->SetFunktionAnnotation(2, 2, "half cadence", 0xFF008000u, 1);
    LayoutSettings settings = MarkedOnScreen(16, 0, 90, 0, 160);
    Record(settings);
    ExpectGolden("symbol_row_function_theory", recording);
}

TEST_F(SymbolRowTest, JazzAndFiguredBassRecording) {
    doc->SetFunktionDisplayMode(CVarnelDoc::kJazz);
    AddNotes(3, 4, kQuarter);
    doc->SetFunktionJazz(0, std::nullopt, 1, 0, "maj7", "", 0, 0);
    doc->SetFunktionJazz(1, std::nullopt, 5, 0, "7", "b9", 7, 0);
    doc->SetFunktionJazz(2, std::nullopt, 4, -1, "m", "", 0, 0);
    Record(WholeScoreOnScreen());
    std::string both = recording;

    doc->OnNewDocument();
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    AddNotes(3, 4, kQuarter);
    doc->SetFunktionGeneralbass(0, std::nullopt, 1, 0, {"6", "4#"});
    doc->SetFunktionGeneralbass(1, std::nullopt, 1, 1, {});
    doc->FillFunktionenUpTo(3);
    Record(WholeScoreOnScreen());
    both += recording;
    ExpectGolden("symbol_row_jazz_and_figured_bass", both);
}

struct BandCase {
    int mask;
    SelectionBand band;
};

TEST_F(SymbolRowTest, TheSelectionBandCoversTheMarkedRows) {
    const BandCase cases[] = {
        {1, {-36, 12}},  {2, {12, 60}},    {3, {-36, 60}},   {4, {74, 122}},   {8, {122, 170}},
        {12, {74, 170}}, {15, {-36, 170}}, {16, {166, 224}}, {31, {-36, 224}}, {0, {-1, -1}},
        {5, {-1, -1}},   {17, {-1, -1}},   {32, {-1, -1}},   {-1, {-1, -1}},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(GetSelectionBand(*doc, c.mask), c.band) << "mask " << c.mask;
    }
}

TEST_F(SymbolRowTest, TheBandIsDrawnOnEverySystemOfTheMarking) {
    AddNotes(0, 50, kQuarter);
    LayoutSettings settings = MarkedOnScreen(1, 0, 200, 2, 150);
    Record(settings);
    // System 0 from 200 to its last x (493); system 1 (y 390) from its first column − 2 to its last x
    // (483); system 2 on page 2 (x 529) from its first column − 2 to the end x.
    const std::vector<std::string> bands = {
        "fill 200.00 74.00 299.00 48.00 #28000080",
        "fill 61.00 354.00 422.00 48.00 #28000080",
        "fill 590.00 74.00 89.00 48.00 #28000080",
    };
    EXPECT_EQ(LinesOf(recording, "fill"), bands);

    settings.printing = true;
    settings.printedPage = 1;
    Record(settings);
    EXPECT_TRUE(LinesOf(recording, "fill").empty()) << "no band on paper";
}

} // namespace
