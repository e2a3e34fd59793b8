// Harmonize, canon and fugue on one phrase of a longer score under the program's remembering layout
// pass: every layout the commands ask for leaves what a whole-score pass leaves.
#include "compose/ComposeDriver.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/options/StyleNames.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/document/DocumentFixture.h"
#include "tests/view/CheckedLayouter.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct PhraseCommand {
    const char* name;
    ChoraleVoices voices;
    std::function<int(ComposeDriver&)> run;
};

class ComposePhraseLayoutTest : public DocumentTest, public ::testing::WithParamInterface<int> {
protected:
    ComposePhraseLayoutTest() { app_.SetTestMode(true); }
    ~ComposePhraseLayoutTest() override {
        GetFormschemaliste().DeleteAll();
        ForgetPreparedStil();
    }

    static std::vector<PhraseCommand> Commands() {
        return {
            {"Harmonize", ChoraleVoices::kAllFour, [](ComposeDriver& d) { return d.OnHarmonisieren(); }},
            {"canon", ChoraleVoices::kMelody, [](ComposeDriver& d) { return d.OnKanon(); }},
            {"fugue", ChoraleVoices::kMelody, [](ComposeDriver& d) { return d.OnFuge(); }},
        };
    }

    CheckedLayouter checked_;
    composecorpus::ShippedCompose compose_{&checked_};
    composecorpus::RangeComposeUi ui_;
};

TEST_P(ComposePhraseLayoutTest, EveryLayoutOfTheCommandIsThatOfAWholePass) {
    const PhraseCommand command = Commands()[static_cast<std::size_t>(GetParam())];
    std::string error;
    ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    GetFormschemaliste().DeleteAll();
    ASSERT_TRUE(GetFormschemaliste().LoadFromFile(fs::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml"));
    ChoraleRecord one;
    ASSERT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor028.json", one, error)) << error;
    ASSERT_TRUE(FillDocument(RepeatedChorale(one, 6), *doc, command.voices, error)) << error;
    ASSERT_TRUE(compose_.UseStyle(*doc, std::string(kPopStyleName)));

    // The caret on the soprano element where the bar in the middle of the score begins.
    const int middle = doc->GetScoreLength() / 2 / 48 * 48;
    int t = 0;
    while (ui_.caretIndex < doc->GetNotePauseCount(0) && t < middle) {
        t += std::as_const(*doc).GetNotePause(0, ui_.caretIndex++).length;
    }
    ComposeDriver driver(*doc, compose_.services, ui_);
    const int before = checked_.passes;
    EXPECT_EQ(command.run(driver), kComposeDone) << command.name;
    EXPECT_GT(checked_.passes, before) << command.name << " lays the score out";
    EXPECT_TRUE(checked_.mismatch.empty()) << command.name << ": " << checked_.mismatch;

    doc->Undo();
    checked_.LayoutScore(*doc);
    EXPECT_TRUE(checked_.mismatch.empty()) << command.name << ", undone: " << checked_.mismatch;
}

INSTANTIATE_TEST_SUITE_P(Commands, ComposePhraseLayoutTest, ::testing::Range(0, 3));

} // namespace
