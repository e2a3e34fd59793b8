// The "Justify" spacing pass: placeholders fill each system to the width limit.
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

namespace {

// Runs AutoSpaces on short scores of soprano quarters and checks the placeholders and bar lines it
// leaves. FillQuarters must come first: it writes the score and lays it out, so that line and x
// positions can be read. The tests then compare those positions, the placeholder counts and the
// bar line count after the pass, and one puts in a layouter that does nothing to check that the
// pass ends.
class SpacingTest : public DocumentTest {
protected:
    /// Quarter notes in the soprano for `bars` bars of 4/4, with bar lines after each bar up to
    /// (but not including) the end when `endBarLine` is false.
    void FillQuarters(int bars, bool endBarLine) {
        // Busy while writing, so the notes and bar lines make no undo steps of their own.
        doc->SetBusy(true);
        for (int q = 0; q < bars * 4; ++q) {
            AddNote(0, 0, 10, 12);
        }
        // A quarter is 12 units, so a bar is 48: 8 bars give lines at 48 to 384 with the end line,
        // or 48 to 336 without.
        for (int bar = 1; bar < bars || (endBarLine && bar == bars); ++bar) {
            doc->InsertTaktstrich(static_cast<unsigned int>(bar * 48), CTaktstrich::kPlain, false);
        }
        doc->SetBusy(false);
        layouter_.LayoutScore(*doc);
    }

    // Reads the line from the last layout pass, so the score must be laid out after its last
    // change.
    int PlaceholdersOnLine(int v, int line) const {
        int count = 0;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            int l = 0;
            int x = 0;
            doc->GetNoteLayout(v, i, l, x);
            count += doc->GetNotePause(v, i).IsPlaceholder() && l == line ? 1 : 0;
        }
        return count;
    }

    int Placeholders(int v) const {
        int count = 0;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            count += doc->GetNotePause(v, i).IsPlaceholder() ? 1 : 0;
        }
        return count;
    }

    TestLayouter layouter_;
    // Declared after layouter_, so it is destroyed first and never outlives the layouter it points
    // to.
    ScopedScoreLayouter scope_{&layouter_};
};

TEST_F(SpacingTest, FillsTheFirstSystemWithSevenPlaceholders) {
    FillQuarters(8, true);
    int line = 0;
    int x = 0;
    doc->GetTaktstrichLayout(2, line, x);
    ASSERT_EQ(line, 0);
    ASSERT_EQ(x, 447) << "the third bar line ends the first system";

    doc->AutoSpaces(nullptr);
    EXPECT_EQ(PlaceholdersOnLine(0, 0), 7) << "room 49 gives 49 / 7 = 7 placeholders";
    doc->GetTaktstrichLayout(2, line, x);
    // 447 + 7 * 7 = 496, the width limit.
    EXPECT_EQ(x, 496);
    EXPECT_EQ(doc->GetTaktstrichCount(), 8);
    EXPECT_FALSE(doc->IsBusy());

    doc->Undo();
    EXPECT_EQ(Placeholders(0), 0) << "one undo step";
}

TEST_F(SpacingTest, TemporaryEndBarLineIsRemoved) {
    FillQuarters(8, false);
    ASSERT_EQ(doc->GetTaktstrichCount(), 7);
    doc->AutoSpaces(nullptr);
    EXPECT_EQ(doc->GetTaktstrichCount(), 7);
    // 384 is the end of the eighth bar, 8 * 48.
    EXPECT_EQ(doc->FindTaktstrichAt(384), -1);
    EXPECT_GT(Placeholders(0), 0);
}

TEST_F(SpacingTest, OneBarLineOnlyRemovesPlaceholders) {
    FillQuarters(2, false);
    doc->InsertPlaceholder(0, 1);
    ASSERT_EQ(doc->GetTaktstrichCount(), 1);
    doc->AutoSpaces(nullptr);
    EXPECT_EQ(Placeholders(0), 0);
    EXPECT_EQ(doc->GetTaktstrichCount(), 1);
}

/// A layouter that never moves anything: the pass must still end.
class FrozenLayouter : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc&) override { ++calls; }
    int calls = 0;
};

TEST_F(SpacingTest, EndsWhenTheLayoutMakesNoProgress) {
    FillQuarters(8, false);
    FrozenLayouter frozen;
    // Scoped after FillQuarters, so the score starts from real positions that then stay fixed.
    ScopedScoreLayouter freeze(&frozen);
    doc->AutoSpaces(nullptr);
    EXPECT_EQ(doc->GetTaktstrichCount(), 7) << "the temporary end bar line is gone";
    EXPECT_LT(frozen.calls, 1000);
}

} // namespace
