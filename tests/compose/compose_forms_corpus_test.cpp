// The canon and fugue commands on corpus melodies with the shipped "Pop style" and templates: each run
// gives the same document, a final bar line, the title prefixed once, and one Undo brings the melody back.
#include "compose/ComposeDriver.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/compose/ShippedFormsFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kChorales[] = {"chor001", "chor003", "chor006", "chor012", "chor017"};

/// What a run leaves: every element of every voice, the bar lines and the title.
struct Outcome {
    std::vector<std::vector<std::tuple<int, int, bool>>> voices;
    std::vector<std::pair<unsigned, int>> barLines;
    std::string title;
    bool operator==(const Outcome&) const = default;
};

Outcome Read(const CVarnelDoc& doc) {
    Outcome outcome;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        auto& voice = outcome.voices.emplace_back();
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            voice.emplace_back(e.pitch, e.length, e.fermata);
        }
    }
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        outcome.barLines.emplace_back(doc.GetTaktstrichTime(i), doc.GetTaktstrichType(i));
    }
    outcome.title = doc.GetScoreTitle();
    return outcome;
}

using FormCase = std::tuple<const char*, bool>; ///< chorale, fugue (else canon)

class ComposeFormsCorpusTest : public ShippedFormsTest, public ::testing::WithParamInterface<FormCase> {
protected:
    /// A new score with the chorale's melody, titled "Melody", laid out.
    void Prepare(CVarnelDoc& d) {
        ChoraleRecord record;
        std::string error;
        ASSERT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" /
                                    (std::string(std::get<0>(GetParam())) + ".json"),
                                record, error))
            << error;
        ASSERT_TRUE(FillDocument(record, d, ChoraleVoices::kMelody, error)) << error;
        d.SetScoreTitle("Melody");
        compose_.layouter.LayoutScore(d);
    }

    int Run(CVarnelDoc& d) {
        ComposeDriver driver(d, compose_.services, compose_.ui);
        return std::get<1>(GetParam()) ? driver.OnFuge() : driver.OnKanon();
    }
};

TEST_P(ComposeFormsCorpusTest, RunsAlikeEndsWithAFinalBarLineAndUndoesInOneStep) {
    Prepare(*doc);
    const Outcome melody = Read(*doc);
    ASSERT_EQ(Run(*doc), kComposeDone);
    const Outcome first = Read(*doc);
    const std::string prefix = std::get<1>(GetParam()) ? "Fugue about " : "Canon about ";
    EXPECT_EQ(first.title, prefix + "Melody");
    ASSERT_FALSE(first.barLines.empty());
    EXPECT_EQ(first.barLines.back().second, CTaktstrich::kFinal);
    EXPECT_EQ(static_cast<int>(first.barLines.back().first), doc->GetScoreLength());
    EXPECT_GT(doc->GetNotePauseCount(1) + doc->GetNotePauseCount(2) + doc->GetNotePauseCount(3), 0);

    doc->Undo();
    EXPECT_EQ(Read(*doc), melody);

    CVarnelDoc second;
    second.OnNewDocument();
    Prepare(second);
    ASSERT_EQ(Run(second), kComposeDone);
    EXPECT_EQ(Read(second), first);
    // A second run on the composed score keeps the one prefix.
    ASSERT_EQ(Run(second), kComposeDone);
    EXPECT_EQ(second.GetScoreTitle(), prefix + "Melody");
}

INSTANTIATE_TEST_SUITE_P(Chorales, ComposeFormsCorpusTest,
                         ::testing::Combine(::testing::ValuesIn(kChorales), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<FormCase>& param) {
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) ? "_fugue" : "_canon");
                         });

} // namespace
