// Every shipped accompaniment pattern laid over the whole of corpus chorales harmonised and set with the
// shipped "Pop style", as the accompaniment command lays it: the melody stays as it was, the notes
// that must be chord tones are, every note lies where its range puts it, and the final part closes
// the piece.
#include "forms/accompaniment/Begleitpatternliste.h"
#include "tests/forms/AccompanimentMaterial.h"
#include "tests/forms/FugueMaterial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using accompmaterial::Laid;

const fs::path kDataDir = VARNEL_SOURCE_DATA_DIR;

/// Chorales of both modes, metres 3/4 and 4/4, with and without an upbeat.
const char* const kChorales[] = {"chor001", "chor003", "chor017", "chor096"};

TEST(AccompanimentMusic, ShippedPatternsOverHarmonisedChorales) {
    const fs::path corpus = fs::path(VARNEL_CORPUS_DIR) / "chorales";
    if (!fs::exists(corpus)) {
        GTEST_SKIP() << "no example material at " << corpus;
    }
    const fuguematerial::BatchApp app("varnel-accompaniment-music");
    composecorpus::ShippedCompose compose;
    std::string error;
    ASSERT_TRUE(compose.Load(kDataDir, error)) << error;
    Begleitpatternliste patterns;
    ASSERT_TRUE(patterns.LoadFromFile(kDataDir / Begleitpatternliste::kFileName));
    ASSERT_GT(patterns.GetSize(), 0);

    for (const char* name : kChorales) {
        ChoraleRecord chorale;
        ASSERT_TRUE(LoadChorale(corpus / (std::string(name) + ".json"), chorale, error)) << error;
        CVarnelDoc doc;
        ASSERT_TRUE(accompmaterial::PrepareChorale(compose, chorale, doc, error)) << name << ": " << error;
        const std::vector<composecorpus::SoundingUnit> melody = composecorpus::Sounding(doc, 0);
        const VariationsAmbitus ranges = doc.GetVariationsAmbitus();
        for (int i = 0; i < patterns.GetSize(); ++i) {
            const Begleitpattern& pattern = *patterns.GetAt(i);
            const std::string what = std::string(name) + ", " + pattern.id;
            Laid laid = accompmaterial::LayPattern(doc, pattern, ranges);
            ASSERT_NE(laid.context, nullptr) << what;

            const accompmaterial::Check check = accompmaterial::CheckLaid(laid, pattern, ranges);
            EXPECT_GT(check.notes, 0) << what;
            EXPECT_GT(check.checkedChordNotes, 0) << what;
            EXPECT_EQ(check.notChordTones, 0) << what;
            EXPECT_EQ(check.outOfRange, 0) << what;
            EXPECT_EQ(check.silentEvents, 0) << what;
            for (const std::string& fault : check.faults) {
                ADD_FAILURE() << what << ": " << fault;
            }

            ASSERT_FALSE(laid.placements.empty()) << what;
            const Begleitsatz::Placement& last = laid.placements.back();
            const int bar = laid.context->GetBarLength();
            EXPECT_TRUE(last.final) << what;
            EXPECT_EQ(last.bars, (pattern.finalPattern.GetLength() + bar - 1) / bar) << what;
            EXPECT_GE(last.time + last.bars * bar, laid.end) << what << ": the final part reaches the end";
            EXPECT_LT(last.time + (last.bars - 1) * bar, laid.end) << what << ": and lies over the last bars";

            doc.PushUndo(CVarnelDoc::kUndoCompose);
            accompmaterial::WriteBack(compose, doc, laid);
            EXPECT_EQ(composecorpus::Sounding(doc, 0), melody) << what << ": the melody changed";
            doc.Undo();
            compose.ui.UpdateAfterEdit(doc);
            ASSERT_EQ(composecorpus::Sounding(doc, 0), melody) << what;
        }
    }
}

} // namespace
