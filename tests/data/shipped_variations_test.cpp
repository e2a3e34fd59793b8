// Tests of the shipped variation models: every style loads with its class counts, varies a voice of a
// chorale inside the voice's range the same way twice, and the smallest network and its class tree are
// made again from the corpus byte for byte.
#include "document/ScoreLayouter.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/variation/Variationsmodell.h"
#include "platform/WholeFile.h"
#include "styles/Variationsstilliste.h"
#include "tests/document/DocumentFixture.h"
#include "tests/platform/TestEnvironment.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/DataBuildOptions.h"
#include "tools/styledata/VariationModels.h"
#include "tools/styledata/VariationTrial.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Three checks share this folder of shipped networks. The first loads each style's model straight
// from it, once per mode. The second reaches it through a link in the test application's user
// folder, varies the alto of a chorale and repeats the run on a newly built score. The third
// trains one network into a temporary folder and compares the resulting files with the ones here.
const fs::path kNetworks = fs::path(VARNEL_SOURCE_DATA_DIR) / "networks";
constexpr int kAlto = 1;

std::string ReadBytes(const fs::path& path) {
    return platform::ReadWholeFile(path, 64u * 1024u * 1024u).bytes;
}

class ShippedVariationModel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedVariationModel, LoadsInBothModesWithItsClassCounts) {
    const VariationsstilEintrag& entry = GetVariationsstilliste().ElementAt(GetParam());
    for (const int minor : {0, 1}) {
        // A new model for each mode, so nothing left from the major load can satisfy the checks
        // for minor.
        Variationsmodell model;
        std::string failed;
        ASSERT_EQ(model.Load(entry, GetParam(), minor, kNetworks.string() + "/", failed),
                  Variationsmodell::LoadResult::kOk)
            << entry.name << ": " << failed;
        EXPECT_EQ(model.groupCount, entry.levelCount);
        for (int g = 0; g < entry.levelCount; ++g) {
            EXPECT_EQ(model.classCounts[static_cast<std::size_t>(g)],
                      entry.classCounts[static_cast<std::size_t>(g)])
                << entry.name << " level " << g + 1;
        }
        EXPECT_TRUE(model.NetworksFit());
    }
}

/// A corpus chorale in four voices with its harmonies analysed, under the application in test mode
/// whose networks folder is the shipped one.
class ShippedVariationTrial : public DocumentTest, public ::testing::WithParamInterface<int> {
protected:
    ShippedVariationTrial() : layout_(&layouter_) {
        app_.SetTestMode(true);
        std::error_code ec;
        // The base fixture made root_/user the application's user folder, so the link puts the
        // shipped networks there without a copy. The removal of root_ in the base destructor
        // deletes the link and does not follow it into the source tree.
        fs::create_directory_symlink(kNetworks, root_ / "user" / "networks", ec);
        // Style indices start at 0, so -1 matches none of them and no style counts as loaded when
        // a test starts.
        GetVariationsmodell().loadedStyle = -1;
    }

    // Lays the score out before the harmony analysis and again once the analysis has written into
    // it. The checks are EXPECT because ASSERT needs a function that returns void, so a failed
    // load is reported but does not stop the caller.
    std::unique_ptr<CVarnelDoc> Chorale(const char* name) {
        ChoraleRecord record;
        std::string error;
        EXPECT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / name, record, error)) << error;
        auto score = std::make_unique<CVarnelDoc>();
        EXPECT_TRUE(FillDocument(record, *score, ChoraleVoices::kAllFour, error)) << error;
        layouter_.LayoutScore(*score);
        int from = 0;
        {
            Harmonieanalyse analysis(score.get(), score->GetKompPar(), from, score->GetScoreLength(), 0);
            analysis.WriteFunktionen();
        }
        layouter_.LayoutScore(*score);
        return score;
    }

    // Must stay declared before layout_, which takes its address in the constructor and is
    // destroyed first.
    WindowlessScoreLayouter layouter_;
    ScopedScoreLayouter layout_;
};

TEST_P(ShippedVariationTrial, VariesTheAltoInsideItsRangeTheSameWayTwice) {
    const VariationsstilEintrag& entry = GetVariationsstilliste().ElementAt(GetParam());
    // The material table is indexed with the same number as the style list, so both must keep the
    // same order.
    const int distance = ShippedVariationMaterial()[static_cast<std::size_t>(GetParam())].beatSixteenths;
    // A triple-metre chorale, so that every style's beats fit its bars.
    std::unique_ptr<CVarnelDoc> first = Chorale("chor001.json");
    const VariationTrialResult once = VaryVoice(*first, entry.name, distance, kAlto);
    ASSERT_TRUE(once.ran);
    // The streamed front() is evaluated only when the check fails, that is when a message was
    // shown, so it never reads an empty vector.
    EXPECT_TRUE(presenter_.shown.empty()) << presenter_.shown.front();
    // Without a changed beat the loop below would skip every unit and pass without testing
    // anything.
    EXPECT_GT(once.changedBeats, 0) << entry.name;
    const VariationsAmbitus& range = first->GetVariationsAmbitus();
    for (int u = 0; u < once.after.GetCount(); ++u) {
        const Note& note = once.after[u];
        // Unchanged notes are left out: they come from the chorale, not from the model, and may
        // lie outside the range.
        if (note != once.before[u] && note.degree != 0) {
            EXPECT_EQ(CompareWithAmbitus(note, range, once.key, kAlto), 0) << entry.name << " unit " << u;
        }
    }
    std::unique_ptr<CVarnelDoc> second = Chorale("chor001.json");
    const VariationTrialResult again = VaryVoice(*second, entry.name, distance, kAlto);
    // Stops here on unequal counts, because the loop indexes both results with the same u.
    ASSERT_EQ(again.after.GetCount(), once.after.GetCount());
    for (int u = 0; u < once.after.GetCount(); ++u) {
        // held is compared on its own, so the check does not depend on == covering it.
        EXPECT_TRUE(again.after[u] == once.after[u] && again.after[u].held == once.after[u].held)
            << entry.name << " unit " << u;
    }
}

// Counts from 1 for the reader: parameter 0 becomes Style1. GoogleTest accepts only letters,
// digits and underscores in these names.
std::string StyleName(const ::testing::TestParamInfo<int>& info) {
    return "Style" + std::to_string(info.param + 1);
}

// The end of Range is exclusive, so 0 to 4 are run; a style added to the list is tested only once
// both bounds are raised.
INSTANTIATE_TEST_SUITE_P(Styles, ShippedVariationModel, ::testing::Range(0, 5), StyleName);
INSTANTIATE_TEST_SUITE_P(Styles, ShippedVariationTrial, ::testing::Range(0, 5), StyleName);

TEST(ShippedVariationData, TheSmallestNetworkAndItsClassTreeAreMadeAgainByteForByte) {
    testenv::ScopedTempFolder temp;
    CVarnelApp app;
    app.SetUserFolder(temp.Path().string());
    app.SetProgramDataFolder(temp.Path().string());
    app.SetBatchMode(true);
    app.SetTestMode(true);
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter layout(&layouter);
    std::vector<CorpusChorale> corpus;
    std::string error;
    ASSERT_TRUE(LoadCorpus(fs::path(VARNEL_CORPUS_DIR) / "chorales", corpus, error)) << error;
    // The three-note style learns from the chorales in triple metre only: the fewest patterns.
    constexpr int kRow = 1;
    VariationMaterialCache cache;
    std::vector<NetJob> jobs;
    std::vector<std::shared_ptr<VariationBuildState>> keep;
    const std::string folder = temp.Path().string() + "/";
    // Equal bytes depend on equal input: the shipped seed, the default settings and the same split
    // of the corpus into training and held-out chorales.
    ASSERT_TRUE(AddVariationRowJobs(kRow, TrainingChorales(corpus, false),
                                    ChoralesOfPart(corpus, CorpusPart::kHeldOut), VariationBuildSettings{},
                                    folder, kShippedSeed, cache, jobs, keep, error))
        << error;
    const VariationsstilEintrag& entry = GetVariationsstilliste().ElementAt(kRow);
    ASSERT_FALSE(jobs.empty());
    // Only the first job is trained, so it has to be the one whose network is compared below.
    ASSERT_EQ(jobs.front().name, entry.reftoneNet);
    NetResult result;
    TrainNet(jobs.front(), result);
    ASSERT_EQ(result.code, 0);
    for (const std::string& name : {entry.classTreeFile, entry.reftoneNet}) {
        // Compared inside EXPECT_TRUE, so that a difference does not print the whole contents of
        // both files.
        EXPECT_TRUE(ReadBytes(temp.Path() / name) == ReadBytes(kNetworks / name))
            << name << " differs from the shipped file: make the data again (data/README.md)";
    }
}

} // namespace
