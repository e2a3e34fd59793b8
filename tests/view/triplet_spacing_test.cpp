// Keeping every triplet group on one system with the program's layout pass: the placeholders land
// where laying the whole score out after each one puts them, and the work grows with the score, not
// with its square.
#include "document/ScoreLayouter.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "tests/document/TestLayouter.h"
#include "tests/view/CheckedLayouter.h"
#include "tests/view/LayoutFixture.h"
#include "tests/view/TripletScores.h"
#include "view/layout/LaidOutState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The triplet pass as it was before it laid out in parts, kept as the reference: the voices walked
/// in time order, each triplet start handed to KeepTripletOnOneLine, which lays the score out again
/// after every placeholder.
void KeepTripletsOnOneLineByWholePasses(CVarnelDoc& doc) {
    doc.PushUndo(CVarnelDoc::kUndoNoteEntry);
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    std::array<int, CVarnelDoc::kVoiceCount> index{};
    std::array<int, CVarnelDoc::kVoiceCount> onset{};
    int time = 0;
    for (;;) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            while (index[v] < doc.GetNotePauseCount(v) && onset[v] == time) {
                const CNotePause& element = std::as_const(doc).GetNotePause(v, index[v]);
                if (element.length > 0 && element.IsTripletStart()) {
                    doc.KeepTripletOnOneLine(v, index[v], nullptr);
                }
                onset[v] += std::max(std::as_const(doc).GetNotePause(v, index[v]).length, 0);
                ++index[v];
            }
        }
        const int next = NextOnsetOfTheVoices(doc, index, onset);
        if (next == INT_MAX) {
            break;
        }
        time = next;
    }
    doc.SetBusy(wasBusy);
}

/// The elements of all voices.
int ElementCount(const CVarnelDoc& doc) {
    int count = 0;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        count += doc.GetNotePauseCount(v);
    }
    return count;
}

class TripletSpacingTest : public LayoutTest {
protected:
    ~TripletSpacingTest() override {
        CVarnelDoc::SetTripletPassWindowForTest(CVarnelDoc::kTripletPassWindow);
    }
};

TEST_F(TripletSpacingTest, ThePlaceholdersLandWhereWholePassesPutThem) {
    constexpr int kSeeds = 120;
    int moved = 0;   // cases where placeholders went in
    int inParts = 0; // of them, those laid out in parts
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        WholeLayouter whole;
        const auto reference = std::make_unique<CVarnelDoc>();
        reference->OnNewDocument();
        Positions positions = Positions::kLaidOut;
        {
            const ScopedScoreLayouter scope(&whole);
            positions = TripletScore(seed).Fill(*reference, whole);
            KeepTripletsOnOneLineByWholePasses(*reference);
        }
        CheckedLayouter layouter;
        const auto score = std::make_unique<CVarnelDoc>();
        score->OnNewDocument();
        int before = 0;
        {
            const ScopedScoreLayouter scope(&layouter);
            ASSERT_EQ(TripletScore(seed).Fill(*score, layouter), positions) << "seed " << seed;
            before = ElementCount(*score);
            // Windows of a few elements: the voices' ends set aside are reached all the time.
            CVarnelDoc::SetTripletPassWindowForTest(seed % 4 == 0 ? CVarnelDoc::kTripletPassWindow
                                                                  : static_cast<int>(seed % 9));
            score->KeepTripletsOnOneLine(nullptr);
        }
        const std::vector<std::string> want = LaidOutState(*reference);
        const std::vector<std::string> got = LaidOutState(*score);
        ASSERT_TRUE(got == want) << "seed " << seed << ": " << FirstDifference(got, want);
        ASSERT_TRUE(layouter.mismatch.empty()) << "seed " << seed << ": " << layouter.mismatch;
        ASSERT_EQ(score->GetUndoSnapshotCount(), reference->GetUndoSnapshotCount()) << "seed " << seed;
        ASSERT_FALSE(score->IsBusy());
        if (ElementCount(*score) > before) {
            ++moved;
            inParts += layouter.partPasses > 0 ? 1 : 0;
        }
    }
    // The space covered: most scores move groups, in parts.
    EXPECT_GT(moved, kSeeds / 2);
    EXPECT_EQ(inParts, moved);
}

TEST_F(TripletSpacingTest, OnlyAScoreWhosePassReadsNoEarlierPositionIsLaidOutInParts) {
    WindowlessScoreLayouter layouter;
    struct Case {
        const char* label;
        std::function<void(CVarnelDoc&)> change;
        bool inParts;
    };
    const std::vector<Case> cases = {
        {"notes, empty symbols", [](CVarnelDoc&) {}, true},
        {"a function symbol",
         [](CVarnelDoc& d) { d.SetFunktionStandard(1, std::nullopt, 4, 0, 0, 0, 0, 0, 0, 0, 0); }, true},
        {"figured-bass display of empty symbols",
         [](CVarnelDoc& d) { d.SetFunktionDisplayMode(CVarnelDoc::kFiguredBass); }, true},
        {"figured-bass display of a function symbol",
         [](CVarnelDoc& d) {
             d.SetFunktionStandard(1, std::nullopt, 4, 0, 0, 0, 0, 0, 0, 0, 0);
             d.SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
         },
         false},
        {"a figured-bass symbol shown as function theory",
         [](CVarnelDoc& d) { d.SetFunktionGeneralbass(2, std::nullopt, 1, 0, {"6"}); }, false},
        {"an empty note, as a damaged file holds", [](CVarnelDoc& d) { d.GetNotePause(3, 2).length = 0; },
         false},
    };
    for (const Case& c : cases) {
        NewScore();
        FillTriplets(*doc, 8);
        layouter.LayoutScore(*doc);
        c.change(*doc);
        EXPECT_EQ(layouter.LaysOutInParts(*doc), c.inParts) << c.label;
    }
}

TEST_F(TripletSpacingTest, TheWorkGrowsWithTheScoreNotWithItsSquare) {
    struct Run {
        int systems = 0;     ///< the systems the passes of the call laid out, all together
        int movedGroups = 0; ///< the groups that placeholders were put before
    };
    const auto run = [this](int groups) {
        NewScore();
        FillTriplets(*doc, groups);
        CheckedLayouter layouter;
        const ScopedScoreLayouter scope(&layouter);
        layouter.LayoutScore(*doc);
        const int before = layouter.systemsLaidOut;
        doc->KeepTripletsOnOneLine(nullptr);
        Run result;
        result.systems = layouter.systemsLaidOut - before;
        for (int i = 1; i < doc->GetNotePauseCount(0); ++i) {
            result.movedGroups +=
                doc->IsTripletStart(0, i) && std::as_const(*doc).GetNotePause(0, i - 1).IsPlaceholder();
        }
        EXPECT_TRUE(layouter.mismatch.empty()) << layouter.mismatch;
        return result;
    };
    const Run small = run(60);
    const Run large = run(480);
    ASSERT_GE(small.movedGroups, 4);
    ASSERT_GE(large.movedGroups, 7 * small.movedGroups)
        << "eight times the score moves about eight times the groups";
    // Eight times the groups moved take at most nine times the work.
    EXPECT_LE(8 * large.systems * small.movedGroups, 9 * small.systems * large.movedGroups)
        << small.movedGroups << " groups moved: " << small.systems << " systems laid out; "
        << large.movedGroups << " groups moved: " << large.systems << " systems laid out";
}

} // namespace
