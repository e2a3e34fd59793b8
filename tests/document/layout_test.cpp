// Layout positions of the score document, the lookups by position, and the triplet spacing pass.
#include "document/DocumentView.h"
#include "document/ScoreLayouter.h"
#include "tests/document/CountingView.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEighth = 6;
constexpr int kQuarter = 12;
constexpr int kHalf = 24;

/// A layout pass that never moves anything: only counts how often it was asked.
class FrozenLayouter : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc& /*doc*/) override { ++layoutCount; }
    int layoutCount = 0;
};

class LayoutTest : public DocumentTest {
protected:
    std::pair<int, int> NoteAt(int v, int i) const {
        int line = -1;
        int x = -1;
        doc->GetNoteLayout(v, i, line, x);
        return {line, x};
    }
    std::pair<int, int> BarLineAt(int i) const {
        int line = -1;
        int x = -1;
        doc->GetTaktstrichLayout(i, line, x);
        return {line, x};
    }
    /// Appends soprano quarters and places them by hand.
    void PlaceSoprano(const std::vector<std::pair<int, int>>& places) {
        for (const auto& [line, x] : places) {
            AddNote(0, 7, 5, kQuarter);
            doc->SetNoteLayout(0, doc->GetNotePauseCount(0) - 1, line, x);
        }
    }
    /// Appends `count` soprano quarters.
    void AddQuarters(int count) {
        for (int k = 0; k < count; ++k) {
            AddNote(0, 7, 5, kQuarter);
        }
    }
    /// Appends a triplet of eighths to the soprano.
    void AddTriplet() {
        const int first = doc->GetNotePauseCount(0);
        for (int k = 0; k < 3; ++k) {
            AddNote(0, 7, 5, kEighth);
        }
        doc->SetTriplet(0, first, first + 2, true);
        ASSERT_TRUE(doc->IsTripletStart(0, first));
    }
};

// ---- The test layouter itself ----

TEST_F(LayoutTest, TestLayouterPlacesAFourFourScoreOfQuarters) {
    AddQuarters(16);
    for (unsigned t = 48; t <= 192; t += 48) {
        doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
    }
    StoreFunction(*doc, 0, std::nullopt, {.function_type = CFunktionStandard::kTonic});
    StoreFunction(*doc, 1, Tonart(1, false), {.function_type = CFunktionStandard::kTonic});
    StoreFunction(*doc, 2, std::nullopt, {.function_type = CFunktionStandard::kDominant});
    doc->SetModCount(9);
    TestLayouter layouter;
    layouter.LayoutScore(*doc);

    EXPECT_EQ(BarLineAt(0), std::make_pair(0, 199));
    EXPECT_EQ(BarLineAt(1), std::make_pair(0, 323));
    EXPECT_EQ(BarLineAt(2), std::make_pair(0, 447));
    EXPECT_EQ(NoteAt(0, 12), std::make_pair(0, 459));
    EXPECT_EQ(NoteAt(0, 13), std::make_pair(0, 487));
    EXPECT_EQ(NoteAt(0, 14), std::make_pair(1, 87));
    EXPECT_EQ(BarLineAt(3), std::make_pair(1, 143));
    EXPECT_EQ(doc->GetMaxLine(), 1);

    // Symbols 0 and 1 are a modulation pair at the first column; symbol 2 stands at the second.
    int line = 0;
    int x = 0;
    int level = 0;
    doc->GetFunktionLayout(1, line, x, level);
    EXPECT_EQ(std::make_pair(line, x), std::make_pair(0, 87));
    EXPECT_EQ(level, 1);
    doc->GetFunktionLayout(2, line, x, level);
    EXPECT_EQ(std::make_pair(line, x), std::make_pair(0, 115));
    EXPECT_EQ(level, 1);
    EXPECT_EQ(doc->GetModCount(), 1);

    // A placeholder takes 7 units and no time.
    doc->InsertPlaceholder(0, 0);
    layouter.LayoutScore(*doc);
    EXPECT_EQ(NoteAt(0, 1), std::make_pair(0, 94));
    EXPECT_EQ(BarLineAt(0), std::make_pair(0, 206));
}

TEST_F(LayoutTest, ABarLineNearTheLimitStandsAtTheLimit) {
    AddQuarters(14);
    doc->InsertTaktstrich(14 * kQuarter, CTaktstrich::kPlain, false);
    TestLayouter layouter;
    layouter.systemStartX = 93; // the fourteenth quarter ends at 485: 485 + 11 reaches 496
    layouter.LayoutScore(*doc);
    EXPECT_EQ(BarLineAt(0), std::make_pair(0, ScoreLayouter::kLineWidthLimit));
    EXPECT_EQ(doc->GetMaxLine(), 1) << "the full system is followed by an empty one";
}

// ---- Positions ----

TEST_F(LayoutTest, NoteLayoutPastTheEndAndOutside) {
    PlaceSoprano({{3, 150}, {3, 200}});
    EXPECT_EQ(NoteAt(0, 2), std::make_pair(3, 227));
    EXPECT_EQ(NoteAt(0, 40), std::make_pair(3, 227));
    EXPECT_EQ(NoteAt(0, -2), std::make_pair(3, 150));
    EXPECT_EQ(NoteAt(1, 0), std::make_pair(0, 0)) << "an empty voice";
    EXPECT_EQ(NoteAt(-1, 0), std::make_pair(0, 0));
    EXPECT_EQ(NoteAt(6, 0), std::make_pair(0, 0));
    EXPECT_EQ(doc->GetVoiceLastLine(0), 3);
    EXPECT_EQ(doc->GetVoiceLastLine(2), 0);
    doc->SetNoteLayout(0, 2, 9, 9); // outside the voice: ignored
    doc->SetNoteLayout(7, 0, 9, 9);
    EXPECT_EQ(NoteAt(0, 1), std::make_pair(3, 200));

    StoreFunction(*doc, 0, std::nullopt, {.function_type = CFunktionStandard::kTonic});
    doc->SetFunktionLayout(0, 2, 40, 0);
    EXPECT_EQ(NoteAt(CVarnelDoc::kSymbolRowVoice, 0), std::make_pair(2, 40));
    EXPECT_EQ(NoteAt(CVarnelDoc::kSymbolRowSearchVoice, 3), std::make_pair(2, 67));
}

TEST_F(LayoutTest, BarLineLayout) {
    EXPECT_EQ(BarLineAt(0), std::make_pair(0, 0)) << "no bar lines";
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
    doc->SetTaktstrichLayout(0, 0, 200);
    doc->SetTaktstrichLayout(1, 1, 120);
    doc->SetTaktstrichLayout(-1, 0, 5);
    doc->SetTaktstrichLayout(2, 7, 7); // outside: ignored
    EXPECT_EQ(doc->GetTaktstrich(-1).x, 5);
    EXPECT_EQ(BarLineAt(-1), std::make_pair(0, 200)) << "below 0 counts as 0";
    EXPECT_EQ(BarLineAt(9), std::make_pair(1, 120)) << "past the end: the last";
}

// ---- Lookups ----

TEST_F(LayoutTest, FindNoteAtLayoutInEachMode) {
    EXPECT_EQ(doc->FindNoteAtLayout(0, 0, 100, 0), 0) << "an empty voice";
    PlaceSoprano({{0, 100}, {0, 130}, {0, 160}, {1, 100}, {1, 130}});
    struct Case {
        int line;
        int x;
        int mode0; // the first at or after
        int mode1; // the nearer
        int mode2; // the last at or before
    };
    const Case cases[] = {
        {0, 50, 0, 0, 0},  {0, 100, 0, 0, 0}, {0, 115, 1, 0, 0}, // a tie gives the earlier
        {0, 130, 1, 1, 1}, {0, 140, 2, 1, 1}, {0, 155, 2, 2, 1},
        {0, 400, 3, 2, 2}, // the later one is on another line
        {1, 50, 3, 3, 2},  // the later one is on the asked line
        {1, 130, 4, 4, 4}, {2, 0, 5, 5, 4},   {1, 131, 5, 5, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc->FindNoteAtLayout(0, c.line, c.x, 0), c.mode0) << c.line << "," << c.x;
        EXPECT_EQ(doc->FindNoteAtLayout(0, c.line, c.x, 1), c.mode1) << c.line << "," << c.x;
        EXPECT_EQ(doc->FindNoteAtLayout(0, c.line, c.x, 2), c.mode2) << c.line << "," << c.x;
    }
    // A far line: the first guess (elements × line / lines) must not overflow.
    doc->SetNoteLayout(0, 4, 2000000000, 0);
    EXPECT_EQ(doc->FindNoteAtLayout(0, 1000000000, 0, 0), 4);
    EXPECT_EQ(doc->FindNoteAtLayout(0, 1000000000, 0, 2), 3);
}

TEST_F(LayoutTest, FindTaktstrichAtLayoutInEachMode) {
    EXPECT_EQ(doc->FindTaktstrichAtLayout(0, 0, 0), 0);
    EXPECT_EQ(doc->FindTaktstrichAtLayout(0, 0, 2), -1) << "no bar lines: count - 1";
    for (unsigned t = 48; t <= 144; t += 48) {
        doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
    }
    doc->SetTaktstrichLayout(0, 0, 200);
    doc->SetTaktstrichLayout(1, 0, 320);
    doc->SetTaktstrichLayout(2, 1, 150);
    struct Case {
        int line;
        int x;
        int mode0;
        int mode1;
        int mode2;
    };
    const Case cases[] = {
        {1, 300, 3, 3, 2}, // after the last bar line
        {2, 0, 3, 3, 2},   {0, 100, 0, 0, 0}, {-5, 0, 0, 0, 0},
        {0, 200, 0, 0, 0}, {0, 250, 1, 0, 0}, // the previous bar line is nearer
        {0, 300, 1, 1, 1}, {0, 260, 1, 1, 1}, // a tie keeps the later
        {1, 10, 2, 2, 2},                     // the previous bar line is a line away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc->FindTaktstrichAtLayout(c.line, c.x, 0), c.mode0) << c.line << "," << c.x;
        EXPECT_EQ(doc->FindTaktstrichAtLayout(c.line, c.x, 1), c.mode1) << c.line << "," << c.x;
        EXPECT_EQ(doc->FindTaktstrichAtLayout(c.line, c.x, 2), c.mode2) << c.line << "," << c.x;
    }
}

TEST_F(LayoutTest, TimeAtLayout) {
    EXPECT_EQ(doc->GetTimeAtLayout(0, 50), 0) << "an empty score";
    // Soprano: quarter, quarter, half. Bass: half, placeholder, quarter, quarter.
    AddNote(0, 7, 5, kQuarter);
    AddNote(0, 7, 5, kQuarter);
    AddNote(0, 7, 5, kHalf);
    AddNote(3, 0, 3, kHalf);
    doc->InsertPlaceholder(3, 1);
    AddNote(3, 0, 3, kQuarter);
    AddNote(3, 0, 3, kQuarter);
    TestLayouter layouter;
    layouter.LayoutScore(*doc);
    // Columns at 87 (time 0), 115 (12), the placeholder at 143, 150 (24), 178 (36).
    ASSERT_EQ(NoteAt(3, 1), std::make_pair(0, 143));
    ASSERT_EQ(NoteAt(3, 3), std::make_pair(0, 178));
    struct Case {
        int line;
        int x;
        int time;
        int bassTime;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {0, 87, 0, 0},    {0, 88, 12, 24},  {0, 115, 12, 24}, {0, 143, 24, 24},
        {0, 150, 24, 24}, {0, 151, 36, 36}, {0, 178, 36, 36}, {0, 179, 48, -1}, // past the end: the length
        {1, 0, 48, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc->GetTimeAtLayout(c.line, c.x), c.time) << c.line << "," << c.x;
        EXPECT_EQ(doc->GetVoiceTimeAtLayout(3, c.line, c.x), c.bassTime) << c.line << "," << c.x;
    }
    EXPECT_EQ(doc->GetVoiceTimeAtLayout(9, 0, 0), -1);
}

TEST_F(LayoutTest, TimeLookupsFollowEveryChangeOfTheVoices) {
    // Soprano quarters at 87, 115, 143 and 171 (times 0, 12, 24, 36). Each case asks once before its
    // change and once after it, so an answer kept from before the change would show.
    const std::vector<std::pair<int, int>> places = {{0, 87}, {0, 115}, {0, 143}, {0, 171}};
    PlaceSoprano(places);
    const std::string saved = doc->SaveToBytes();
    struct Case {
        const char* label;
        std::function<void()> change;
        int x;
        int before;
        int time;
        int voiceTime;
    };
    const Case cases[] = {
        {"a length changed through the element", [this] { doc->GetNotePause(0, 0).length = kHalf; }, 143, 24,
         36, 36},
        {"an element drawn elsewhere", [this] { doc->SetNoteLayout(0, 2, 0, 200); }, 180, 48, 24, 24},
        {"drawn out of order: the first element at or after the position in time order counts",
         [this] { doc->SetNoteLayout(0, 1, 0, 190); }, 120, 24, 12, 12},
        {"a note inserted", [this] { doc->InsertNote(0, 0, 7, 0, 5, kQuarter, false, 0); }, 143, 24, 36, 36},
        {"a note deleted", [this] { doc->DeleteNote(0, 0, false); }, 143, 24, 12, 12},
        {"the score read again, not laid out yet",
         [this, &saved] { ASSERT_TRUE(doc->LoadFromBytes(saved, "saved.vrn")); }, 143, 24, 48, -1},
        {"the voice emptied", [this] { doc->ClearVoice(0); }, 143, 24, 0, -1},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        PlaceSoprano(places);
        ASSERT_EQ(doc->GetTimeAtLayout(0, c.x), c.before) << c.label;
        c.change();
        EXPECT_EQ(doc->GetTimeAtLayout(0, c.x), c.time) << c.label;
        EXPECT_EQ(doc->GetVoiceTimeAtLayout(0, 0, c.x), c.voiceTime) << c.label;
    }
}

// ---- Spacing ----

TEST_F(LayoutTest, DeletingPlaceholdersAndEmptyNotes) {
    AddQuarters(2);
    doc->InsertPlaceholder(0, 1);
    doc->InsertPlaceholder(0, 3);
    AddNote(0, 7, 5, kQuarter);
    doc->GetNotePause(0, 4).length = 0; // an empty note, as a damaged file may hold
    doc->DeletePlaceholders();
    ASSERT_EQ(doc->GetNotePauseCount(0), 3);
    EXPECT_EQ(doc->GetNotePause(0, 2).length, 0);
    doc->InsertPlaceholder(0, 0);
    doc->DeleteEmptyNotes();
    ASSERT_EQ(doc->GetNotePauseCount(0), 3);
    EXPECT_TRUE(doc->GetNotePause(0, 0).IsPlaceholder()) << "placeholders stay";
    EXPECT_EQ(doc->GetNotePause(0, 2).length, kQuarter);
}

TEST_F(LayoutTest, KeepTripletsOnOneLineMovesASplitGroupToTheNextSystem) {
    // Fourteen quarters fill the first system up to 479; the triplet's first eighth ends it.
    AddQuarters(14);
    AddTriplet();
    AddNote(0, 7, 5, kQuarter);
    TestLayouter layouter;
    const ScopedScoreLayouter registration(&layouter);
    layouter.LayoutScore(*doc);
    ASSERT_EQ(NoteAt(0, 14).first, 0);
    ASSERT_EQ(NoteAt(0, 15).first, 1);
    const int snapshots = doc->GetUndoSnapshotCount();

    CountingView view;
    doc->AddView(&view);
    doc->KeepTripletsOnOneLine(&view);
    doc->RemoveView(&view);
    // Placeholders at 479, 486 and 493 push the group's start onto the next system.
    ASSERT_EQ(doc->GetNotePauseCount(0), 21);
    for (int i = 14; i < 17; ++i) {
        EXPECT_TRUE(doc->GetNotePause(0, i).IsPlaceholder()) << i;
    }
    EXPECT_TRUE(doc->IsTripletStart(0, 17));
    EXPECT_EQ(NoteAt(0, 17), std::make_pair(1, 87));
    EXPECT_EQ(NoteAt(0, 19).first, 1);
    EXPECT_EQ(view.invalidations, 3);
    EXPECT_EQ(view.updates, 3);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << "one undo step";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoNoteEntry);
    EXPECT_FALSE(doc->IsBusy());
    doc->Undo();
    EXPECT_EQ(doc->GetNotePauseCount(0), 18);
}

TEST_F(LayoutTest, KeepTripletsOnOneLineEndsWhenTheLayoutMakesNoProgress) {
    AddQuarters(1);
    AddTriplet();
    AddQuarters(1);
    // A triplet split over two systems by a layout that will never change.
    doc->SetNoteLayout(0, 0, 0, 420);
    doc->SetNoteLayout(0, 1, 0, 450);
    doc->SetNoteLayout(0, 2, 1, 87);
    doc->SetNoteLayout(0, 3, 1, 115);
    doc->SetNoteLayout(0, 4, 1, 143);
    for (const bool registered : {true, false}) {
        FrozenLayouter frozen;
        const ScopedScoreLayouter registration(registered ? &frozen : nullptr);
        doc->KeepTripletsOnOneLine(nullptr);
        EXPECT_EQ(doc->GetNotePauseCount(0), 5) << "the useless placeholder is taken out again";
        EXPECT_EQ(frozen.layoutCount, registered ? 1 : 0);
        EXPECT_FALSE(doc->IsBusy());

        int i = 1;
        doc->KeepTripletOnOneLine(0, i, nullptr);
        EXPECT_EQ(i, 1);
        EXPECT_EQ(doc->GetNotePauseCount(0), 5);
        EXPECT_EQ(NoteAt(0, 1), std::make_pair(0, 450));
    }
    int outside = 9;
    doc->KeepTripletOnOneLine(0, outside, nullptr);
    doc->KeepTripletOnOneLine(8, outside, nullptr);
    EXPECT_EQ(outside, 9);
}

TEST_F(LayoutTest, TheRegistrationIsScoped) {
    EXPECT_EQ(GetScoreLayouter(), nullptr);
    FrozenLayouter outer;
    {
        const ScopedScoreLayouter first(&outer);
        FrozenLayouter inner;
        {
            const ScopedScoreLayouter second(&inner);
            EXPECT_EQ(GetScoreLayouter(), &inner);
        }
        EXPECT_EQ(GetScoreLayouter(), &outer);
    }
    EXPECT_EQ(GetScoreLayouter(), nullptr);
}

// ---- The first part of a note split at a bar line ----

struct SnapCase {
    int length;
    int target;
    int expected;
};

TEST(SnapToBarDivisionTest, PicksTheNearestDivisionTheEarlierOnATie) {
    const SnapCase cases[] = {
        {48, 20, 24},  // half nearer than the quarters
        {48, 40, 36},  // three quarters
        {36, 13, 12},  // a third of a dotted half
        {36, 30, 36},  // 36 and 24 equally near: the length comes first
        {48, 30, 24},  // 24 and 36 equally near: the half comes first
        {3, 100, 3},   // a sixteenth is never divided
        {10, 7, 10},   // no division of 10 exists but itself
        {24, 12, 12},  // a half before a quarter's room
        {72, 24, 24},  // a dotted whole by thirds
        {12, -500, 3}, // a target outside any bar still picks a candidate
        {12, 2000000000, 12},
    };
    for (const SnapCase& c : cases) {
        EXPECT_EQ(CVarnelDoc::SnapToBarDivision(c.length, c.target), c.expected)
            << "length " << c.length << ", target " << c.target;
    }
}

} // namespace
