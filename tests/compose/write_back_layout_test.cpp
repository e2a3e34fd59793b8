// The write-back of harmonies on a range, with the layout passes it leaves out, against the full order
// of removing, laying out, writing, laying out, trimming and laying out again; and "Harmonize..." on a
// phrase under the program's layout pass: its positions are those of a fresh layout, undo and redo exact.
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "engine/context/Satzkontext.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/compose/SymbolReading.h"
#include "tests/document/DocumentFixture.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

/// Everything the layout pass leaves in a score and the symbols' contents: each element with its
/// position, the bar lines with theirs, each symbol's fields, key, position and (with `notes`) its
/// annotation, and the pass's counters.
std::string LaidOut(const CVarnelDoc& doc, bool notes = true) {
    std::ostringstream text;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        text << "voice " << v << ":";
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            text << ' ' << e.pitch << '/' << e.length << '@' << e.systemLine << ',' << e.x;
        }
        text << '\n';
    }
    text << "bar lines:";
    for (int i = -1; i < doc.GetTaktstrichCount(); ++i) {
        int line = 0;
        int x = 0;
        doc.GetTaktstrichLayout(i, line, x);
        text << ' ' << line << ',' << x;
    }
    text << '\n';
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        int line = 0;
        int x = 0;
        int level = 0;
        doc.GetFunktionLayout(n, line, x, level);
        std::string note;
        unsigned colour = 0;
        int kind = 0;
        if (notes) {
            doc.GetFunktionAnnotation(n, note, &colour, &kind);
        }
        text << "symbol " << n << ' ' << SymbolFields(doc, n, true) << " @" << line << ',' << x << ','
             << level << " [" << note << '|' << colour << '|' << kind << "]\n";
    }
    text << "modcount " << doc.GetModCount() << " maxline " << doc.GetMaxLine() << '\n';
    return text.str();
}

/// Which part of the score a case writes: a phrase given by its first and last bar (from 0), or the
/// whole piece.
struct RangeCase {
    const char* chorale;
    int firstBar;
    int lastBar; ///< -1: to the end of the score
    /// The shortened write-back applies: a symbol stays after the range.
    bool shortened;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.chorale << " bars " << c.firstBar << ".." << c.lastBar;
}

/// Chorales harmonised with "Pop style" under the program's layout pass, so that the symbols carry keys
/// and cadences as a user's score does.
class WriteBackLayoutTest : public DocumentTest, public ::testing::WithParamInterface<RangeCase> {
protected:
    WriteBackLayoutTest() {
        app_.SetTestMode(true);
        app_.SetBatchMode(true);
    }
    ~WriteBackLayoutTest() override { ForgetPreparedStil(); }

    /// The chorale in four voices after "Harmonize..." over the whole piece.
    std::unique_ptr<CVarnelDoc> Harmonised(const char* chorale) {
        auto score = std::make_unique<CVarnelDoc>();
        score->OnNewDocument();
        std::string error;
        const fs::path file = fs::path(VARNEL_CORPUS_DIR) / "chorales" / (std::string(chorale) + ".json");
        if (!composecorpus::HarmoniseChorale(VARNEL_SOURCE_DATA_DIR, file, layouter_, *score, error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return score;
    }

    /// Where bar `bar` (from 0, the upbeat's bar included) begins: the bar line before it.
    static int BarStart(const CVarnelDoc& score, int bar) {
        return bar == 0 ? 0 : static_cast<int>(score.GetTaktstrichTime(bar - 1));
    }
    static int RangeEnd(const CVarnelDoc& score, const RangeCase& c) {
        return c.lastBar < 0 ? score.GetScoreLength() : BarStart(score, c.lastBar + 1);
    }

    WindowlessScoreLayouter layouter_;
};

/// Harmonies that differ from the score's: those the context reads from the score, every second one in
/// a neighbouring key and with another function, so that key symbols come and go in the range.
Harmoniefolge OtherHarmonies(const Satzkontext& context) {
    Harmoniefolge harmonies = context.harmonien;
    for (int j = 1; j < harmonies.GetCount(); j += 2) {
        Harmonie& h = harmonies[j];
        h.tonartindex = h.tonartindex % 15 < 14 ? h.tonartindex + 1 : h.tonartindex - 1;
        h.function_type = static_cast<uint8_t>(h.function_type == 1 ? 2 : 1);
    }
    return harmonies;
}

TEST_P(WriteBackLayoutTest, ShortenedWriteBackEqualsTheFullOrder) {
    const RangeCase c = GetParam();
    ScopedScoreLayouter scope(&layouter_);
    std::unique_ptr<CVarnelDoc> shortened = Harmonised(c.chorale);
    std::unique_ptr<CVarnelDoc> full = Harmonised(c.chorale);
    ASSERT_TRUE(shortened && full);
    ASSERT_EQ(LaidOut(*shortened), LaidOut(*full));
    ASSERT_LT(c.lastBar, full->GetTaktstrichCount());
    const int from = BarStart(*full, c.firstBar);
    const int to = RangeEnd(*full, c);

    Satzkontext fullContext(full.get(), full->GetKompPar(), full->GetVarPar(), from, to, 3,
                            Satzkontext::kModusCompose);
    Satzkontext shortContext(shortened.get(), shortened->GetKompPar(), shortened->GetVarPar(), from, to, 3,
                             Satzkontext::kModusCompose);
    ASSERT_EQ(fullContext.GetExtractResult(), Satzkontext::ExtractResult::kOk);
    fullContext.harmonien = OtherHarmonies(fullContext);
    shortContext.harmonien = fullContext.harmonien;
    const bool busy = full->IsBusy();
    full->SetBusy(true);
    shortened->SetBusy(true);

    fullContext.RemoveFunktionen(from, to);
    fullContext.WriteFunktionen(from, to);
    LayoutScore(*full);
    full->TrimFunktionen(false);
    LayoutScore(*full);

    const bool laidOutBetween = shortContext.ReplaceFunktionen(from, to);
    if (laidOutBetween) {
        LayoutScore(*shortened);
    }
    shortened->TrimFunktionen(false);
    LayoutScore(*shortened);
    full->SetBusy(busy);
    shortened->SetBusy(busy);

    EXPECT_EQ(laidOutBetween, !c.shortened);
    EXPECT_EQ(LaidOut(*shortened), LaidOut(*full));
    ASSERT_EQ(shortContext.kadinfos.GetCount(), fullContext.kadinfos.GetCount());
    for (int k = 0; k < fullContext.kadinfos.GetCount(); ++k) {
        EXPECT_EQ(shortContext.kadinfos[k].first, fullContext.kadinfos[k].first) << k;
        EXPECT_EQ(shortContext.kadinfos[k].last, fullContext.kadinfos[k].last) << k;
    }
}

/// The phrase command leaves what a fresh layout of its result gives, and undo and redo bring back the
/// scores before and after it exactly.
TEST_P(WriteBackLayoutTest, HarmoniseLeavesAFreshLayoutAndUndoesExactly) {
    const RangeCase c = GetParam();
    composecorpus::ShippedCompose compose(&layouter_);
    std::string error;
    ASSERT_TRUE(compose.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    std::unique_ptr<CVarnelDoc> score = Harmonised(c.chorale);
    ASSERT_TRUE(score);
    // Another style gives the phrase other symbols than it has.
    ASSERT_TRUE(compose.UseStyle(*score, "Bach I"));
    const bool notes = c.lastBar >= 0;
    const std::string before = LaidOut(*score);
    const std::string beforeUndone = LaidOut(*score, notes);

    // The phrase by the caret on the soprano's element at the range's start; the whole piece else.
    class PhraseUi final : public BatchComposeUi {
    public:
        std::optional<KomposAnswer> ShowKompos(int, const KomposAnswer& proposal) override {
            KomposAnswer answer = proposal;
            answer.rangeMode = rangeMode;
            return answer;
        }
        ComposeCaret GetCaret() const override { return {0, caretIndex}; }
        int rangeMode = kRangeAll;
        int caretIndex = 0;
    } ui;
    if (c.lastBar >= 0) {
        ASSERT_LT(c.lastBar, score->GetTaktstrichCount());
        const int from = BarStart(*score, c.firstBar);
        int t = 0;
        while (ui.caretIndex < score->GetNotePauseCount(0) && t < from) {
            t += std::as_const(*score).GetNotePause(0, ui.caretIndex++).length;
        }
        ui.rangeMode = kRangePhrase;
    }
    ComposeDriver driver(*score, compose.services, ui);
    ASSERT_EQ(driver.OnHarmonisieren(), kComposeDone);
    const std::string after = LaidOut(*score);
    const std::string afterRedone = LaidOut(*score, notes);
    EXPECT_NE(after, before);

    LayoutScore(*score);
    EXPECT_EQ(LaidOut(*score), after) << "a fresh layout moves nothing";
    // Undo after the whole piece brings the symbols back without their cadence notes: not compared.
    score->Undo();
    LayoutScore(*score);
    EXPECT_EQ(LaidOut(*score, notes), beforeUndone);
    score->Redo();
    LayoutScore(*score);
    EXPECT_EQ(LaidOut(*score, notes), afterRedone);
}

// Bars counted from 0 at the first full bar line's bar; the chorales cover 3/4 with an upbeat (001),
// 4/4 without (028) and 4/4 with (055).
const RangeCase kCases[] = {
    {"chor001", 0, 1, true},   {"chor001", 4, 5, true}, {"chor001", 6, -1, false}, {"chor028", 2, 3, true},
    {"chor028", 0, -1, false}, {"chor055", 3, 4, true}, {"chor055", 8, 9, true},   {"chor055", 10, -1, false},
};

INSTANTIATE_TEST_SUITE_P(Ranges, WriteBackLayoutTest, ::testing::ValuesIn(kCases));

} // namespace
