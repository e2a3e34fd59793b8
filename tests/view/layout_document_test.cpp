// The layout pass under the document: "Justify" and the lookups by position on its records, and the
// records of real chorales.
#include "document/ScoreLayouter.h"
#include "tests/view/LayoutFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class LayoutDocumentTest : public LayoutTest {
protected:
    // Declared before scope_, which holds its address: members are destroyed in reverse order, so
    // the layouter outlives the scope.
    WindowlessScoreLayouter layouter_;
    ScopedScoreLayouter scope_{&layouter_};
};

TEST_F(LayoutDocumentTest, JustifyFillsTheFirstSystemWithEightPlaceHolders) {
    AddNotes(0, 48, kQuarter);
    AddBarLines(kWhole, 12 * kWhole);
    LayoutScore(*doc);
    ASSERT_EQ(BarLineAt(2), Place(0, 438)) << "the third bar line is the last of system 0";
    // Counted just before the command, so that the difference afterwards is the command's alone.
    const int snapshots = doc->GetUndoSnapshotCount();

    // Seven would not do: the bar line stands at x - 1, so x starts at 439; 439 + 28 + 11 = 478
    // stays below 480, while 439 + 32 + 11 = 482 passes it and sends the bar line to 496.
    doc->AutoSpaces(nullptr);
    // (496 − 438) / 7 = 8 place-holders of 4 units bring the bar line at 144 to x + 11 ≥ 480.
    int placeholders = 0;
    for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
        placeholders += doc->GetNotePause(0, i).IsPlaceholder() && NoteAt(0, i).first == 0 ? 1 : 0;
    }
    EXPECT_EQ(placeholders, 8);
    EXPECT_EQ(BarLineAt(2), Place(0, 496));
    // Looked up by its time, since the place-holders in front have moved this note on from index
    // 12.
    EXPECT_EQ(NoteAt(0, doc->FindNoteStartingAt(0, 3 * kWhole)).first, 1) << "bar 4 starts system 1";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);

    doc->Undo();
    EXPECT_EQ(doc->GetNotePauseCount(0), 48) << "one Undo takes every place-holder out";
    LayoutScore(*doc);
    EXPECT_EQ(BarLineAt(2), Place(0, 438));
}

/// The first 20 chorales of the example material, in four voices.
class ChoraleLayoutTest : public LayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChoraleLayoutTest, EveryElementAndSymbolIsFoundWhereItIsLaidOut) {
    const std::vector<std::filesystem::path> files =
        ListChoraleFiles(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    // Guards the index below: with too few files the test fails instead of reading past the end.
    ASSERT_GT(files.size(), static_cast<std::size_t>(GetParam()));
    const std::filesystem::path& file = files[static_cast<std::size_t>(GetParam())];
    const std::string name = file.filename().string();
    ChoraleRecord record;
    std::string error;
    ASSERT_TRUE(LoadChorale(file, record, error)) << error;
    ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) << error;
    LayoutScore(*doc);

    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int onset = 0;
        // System -1 lies before every real place, so the first element passes the order check.
        // Places compare by system first, then by x.
        Place previous{-1, 0};
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const Place place = NoteAt(v, i);
            ASSERT_LT(previous, place) << name << " voice " << v << " element " << i << " stands in order";
            EXPECT_EQ(doc->FindNoteAtLayout(v, place.first, place.second, 2), i) << name << " voice " << v;
            // The time is asked for without a voice, so elements of different voices at one place
            // must begin at the same time.
            EXPECT_EQ(doc->GetTimeAtLayout(place.first, place.second), onset) << name << " voice " << v;
            previous = place;
            // Added after the checks: an element's onset is the sum of the lengths before it.
            onset += doc->GetNotePause(v, i).length;
        }
    }
    // Without symbols the loop below would check nothing and still pass.
    ASSERT_GT(doc->GetFunktionCount(), 0);
    std::pair<Place, int> previous{{-1, 0}, 0};
    for (int n = 0; n < doc->GetFunktionCount(); ++n) {
        const std::pair<Place, int> symbol = SymbolAt(n);
        // Only the places are compared, not the second number of the pair, so two symbols stacked
        // at one place would fail here.
        EXPECT_LT(previous.first, symbol.first)
            << name << " symbol " << n << " is placed after the one before";
        EXPECT_LE(symbol.first.first, doc->GetMaxLine());
        previous = symbol;
    }
}

// The range excludes its end: the parameters are 0 to 19, one file each.
INSTANTIATE_TEST_SUITE_P(Chorales, ChoraleLayoutTest, ::testing::Range(0, 20));

/// The example melodies the program ships, as a user opens them; chorale 020's final bar line stands
/// at the end of its fourth system.
TEST_F(LayoutDocumentTest, TheLastSystemIsTheOneOfTheFinalBarLine) {
    const char* const examples[] = {
        "Chorale 001 - Aus meines Herzens Grunde.vrn",
        "Chorale 020 - Ein feste Burg ist unser Gott.vrn",
        "Chorale 021 - Herzlich tut mich verlangen.vrn",
        "Chorale 059 - Herzliebster Jesu, was hast du verbrochen.vrn",
        "Chorale 096 - Jesu, meine Freude.vrn",
        "Chorale 103 - Nun ruhen alle Waelder.vrn",
    };
    for (const char* name : examples) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "Example" / name;
        ASSERT_TRUE(doc->OnOpenDocument(path.string()));
        LayoutScore(*doc);
        const int last = doc->GetTaktstrichCount() - 1;
        // A score without bar lines gives -1 here, which must not be used as an index.
        ASSERT_GE(last, 0);
        // The premise of the next check: the last bar line really closes the score, so no system
        // may follow it.
        ASSERT_EQ(doc->GetTaktstrichTime(last), static_cast<unsigned>(doc->GetScoreLength()));
        EXPECT_EQ(doc->GetMaxLine(), BarLineAt(last).first);
        // Two systems share a page 529 wide. A last system of 3 gives 3 / 2 + 1 = 2 pages, 1058;
        // an empty system 4 after it would give 1587. This holds while the pages stand in one row.
        EXPECT_EQ(doc->GetPageWidth(), (doc->GetMaxLine() / 2 + 1) * 529);
    }
}

} // namespace
