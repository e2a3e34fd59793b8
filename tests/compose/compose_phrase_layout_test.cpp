// Harmonize, canon and fugue on one phrase of a longer score under the program's remembering layout
// pass: every layout the commands ask for leaves what a whole-score pass leaves.
#include "compose/ComposeDriver.h"
#include "engine/context/Satzkontext.h"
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

/// A symbol as the laid-out score shows it: its onset, key and whether it holds a harmony.
struct ShownSymbol {
    int onset;
    int key;
    bool filled;
    bool operator==(const ShownSymbol&) const = default;
};

std::vector<ShownSymbol> ShownSymbols(const CVarnelDoc& doc) {
    std::vector<ShownSymbol> shown;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        shown.push_back(
            {SymbolOnset(doc, n), doc.GetFunktionKey(n).GetIndex(), !doc.GetFunktion(n).IsEmpty()});
    }
    return shown;
}

/// Harmonize on one phrase of chorale 028 repeated six times (48 bars, 2-bar phrases): the score as
/// the melody's entry leaves it (one empty symbol per column, one key) or harmonised as a whole before
/// (keys change along the row); the phrase at the score's middle or end.
struct PhraseCase {
    const char* name;
    bool harmonisedBefore;
    bool atTheEnd;
};

void PrintTo(const PhraseCase& c, std::ostream* out) {
    *out << c.name;
}

class HarmonizePhraseTest : public DocumentTest, public ::testing::WithParamInterface<PhraseCase> {
protected:
    HarmonizePhraseTest() { app_.SetTestMode(true); }
    ~HarmonizePhraseTest() override { ForgetPreparedStil(); }

    CheckedLayouter checked_;
    composecorpus::ShippedCompose compose_{&checked_};
    composecorpus::RangeComposeUi ui_;
};

// Only the phrase's symbols change: those before and after it stay at their onsets. The command lays
// the rest of the score out at most once (the phrase's wider symbols move every later system break, so
// one pass does run on to the end).
TEST_P(HarmonizePhraseTest, ChangesOnlyThePhrasesSymbols) {
    constexpr int kPhrase = 96;
    std::string error;
    ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    ChoraleRecord one;
    ASSERT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor028.json", one, error)) << error;
    ASSERT_TRUE(FillDocument(RepeatedChorale(one, 6), *doc, ChoraleVoices::kAllFour, error)) << error;
    ASSERT_TRUE(compose_.UseStyle(*doc, std::string(kPopStyleName)));
    ComposeDriver driver(*doc, compose_.services, ui_);
    if (GetParam().harmonisedBefore) {
        ui_.rangeMode = kRangeAll;
        ASSERT_EQ(driver.OnHarmonisieren(), kComposeDone);
    }
    ui_.rangeMode = kRangePhrase;
    const int length = doc->GetScoreLength();
    const int at = GetParam().atTheEnd ? length - 48 : length / 2 / 48 * 48;
    int t = 0;
    while (ui_.caretIndex < doc->GetNotePauseCount(0) && t < at) {
        t += std::as_const(*doc).GetNotePause(0, ui_.caretIndex++).length;
    }
    const int from = at / kPhrase * kPhrase;
    const std::vector<ShownSymbol> before = ShownSymbols(*doc);
    const int systems = doc->GetMaxLine() + 1;
    const int laidOut = checked_.systemsLaidOut;
    ASSERT_EQ(driver.OnHarmonisieren(), kComposeDone);
    EXPECT_TRUE(checked_.mismatch.empty()) << checked_.mismatch;

    // The symbols that differ, found from both ends, all stand in the phrase, before and after.
    const std::vector<ShownSymbol> after = ShownSymbols(*doc);
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    for (const auto* row : {&before, &after}) {
        for (std::size_t n = head; n < row->size() - tail; ++n) {
            EXPECT_GE((*row)[n].onset, from) << (row == &before ? "former " : "") << "symbol " << n;
            EXPECT_LT((*row)[n].onset, from + kPhrase) << (row == &before ? "former " : "") << "symbol " << n;
        }
    }
    if (!GetParam().harmonisedBefore && !GetParam().atTheEnd) {
        EXPECT_LT(checked_.systemsLaidOut - laidOut, systems) << "of " << systems << " systems";
    }
}

INSTANTIATE_TEST_SUITE_P(Scores, HarmonizePhraseTest,
                         ::testing::Values(PhraseCase{"MiddleOfAnEnteredMelody", false, false},
                                           PhraseCase{"EndOfAnEnteredMelody", false, true},
                                           PhraseCase{"MiddleOfAHarmonisedScore", true, false},
                                           PhraseCase{"EndOfAHarmonisedScore", true, true}),
                         [](const auto& scoreCase) { return std::string(scoreCase.param.name); });

} // namespace
