// The "Realise chords" road end to end: a melody with symbols becomes a four-part setting in one undo step.
#include "engine/context/Satzkontext.h"
#include "engine/search/Akkordaussetzung.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// The road under the deterministic test layouter, and (parameter true) under the program's layout
/// pass, whose positions the symbol write-back reads.
class RealiseRoadTest : public DocumentTest, public ::testing::WithParamInterface<bool> {
protected:
    RealiseRoadTest()
        : layouter_(GetParam() ? static_cast<ScoreLayouter*>(&pass_) : &testLayouter_), scope_(layouter_) {}

    /// A soprano melody in C major (C5 E5 D5 C5 G4 A4 B4 C5, quarters) with T T D T T S D T under it.
    void MakeMelody() {
        doc->SetBusy(true);
        const int lines[] = {15, 17, 16, 15, 12, 13, 14, 15};
        const int functions[] = {1, 1, 3, 1, 1, 2, 3, 1};
        for (int k = 0; k < 8; ++k) {
            AddNote(0, 0, lines[k], 12);
            auto symbol = std::make_unique<CFunktionStandard>();
            symbol->function_type = static_cast<uint8_t>(functions[k]);
            symbol->alt1 = 1;
            symbol->alt2 = 1;
            symbol->key.SetIndex(7);
            doc->AppendFunktion(std::move(symbol));
        }
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(96, CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        layouter_->LayoutScore(*doc);
    }

    /// The compose frame's order of calls for "Realise chords" over [from, to).
    int RealiseChords(int from, int to) {
        doc->PushUndo(CVarnelDoc::kUndoRealizeChords);
        doc->SetBusy(true);
        const KompPar komp = doc->GetKompPar();
        Satzkontext context(doc.get(), komp, doc->GetVarPar(), from, to, 0, 0);
        if (context.GetExtractResult() != Satzkontext::ExtractResult::kOk) {
            doc->SetBusy(false);
            return -2;
        }
        context.BuildParameters(from);
        Akkordaussetzung search;
        const int result =
            search.Realise(&context, komp, doc->GetTonsatzAmbitus(), from, to, komp.nr_of_voices, false);
        if (result == 0) {
            context.WriteChordTones(from, to);
            context.RemoveFunktionen(from, to);
            context.WriteVoicesToDocument(from, to, static_cast<signed char>(Satzkontext::GetMelodyVoice()),
                                          context.tonleiter);
            doc->ApplyAccidentals(0);
            layouter_->LayoutScore(*doc);
            context.WriteFunktionen(from, to);
            layouter_->LayoutScore(*doc);
        }
        doc->SetBusy(false);
        return result;
    }

    TestLayouter testLayouter_;
    WindowlessScoreLayouter pass_;
    ScoreLayouter* layouter_;
    ScopedScoreLayouter scope_;
};

TEST_P(RealiseRoadTest, MelodyWithSymbolsBecomesFourVoicesInRange) {
    MakeMelody();
    const int snapshots = doc->GetUndoSnapshotCount();
    ASSERT_EQ(RealiseChords(0, 96), 0);

    const Ambitus& ranges = doc->GetTonsatzAmbitus();
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 96) << "voice " << v;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& note = doc->GetNotePause(v, i);
            if (note.length <= 0 || note.IsRest()) {
                continue;
            }
            const int semitone = doc->ToAbsolutePitch(note.pitch);
            EXPECT_GE(semitone, ranges.min_pitch[v]) << "voice " << v << " element " << i;
            EXPECT_LE(semitone, ranges.max_pitch[v]) << "voice " << v << " element " << i;
        }
    }
    const int melody[] = {60, 64, 62, 60, 55, 57, 59, 60};
    ASSERT_EQ(doc->GetNotePauseCount(0), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(doc->ToAbsolutePitch(doc->GetNotePause(0, i).pitch), melody[i]) << "the melody is kept";
    }
    // The bass under T T D T T S D T: C C G C C F G C.
    const int bassClasses[] = {0, 0, 7, 0, 0, 5, 7, 0};
    ASSERT_EQ(doc->GetNotePauseCount(3), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(doc->ToAbsolutePitch(doc->GetNotePause(3, i).pitch) % 12, bassClasses[i]) << "bass " << i;
    }
    EXPECT_GE(doc->GetFunktionCount(), 8);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << "one undo step";

    doc->Undo();
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 0) << "undo restores the empty voice " << v;
    }
}

TEST_P(RealiseRoadTest, AMetreWithoutBarLengthStopsBeforeAnyChange) {
    MakeMelody();
    doc->SetTimeSignature(0, 4);
    const int symbols = doc->GetFunktionCount();
    EXPECT_EQ(RealiseChords(0, 96), -2);
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
    EXPECT_EQ(doc->GetFunktionCount(), symbols);
}

INSTANTIATE_TEST_SUITE_P(Layouters, RealiseRoadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "LayoutPass" : "TestLayouter");
                         });

} // namespace
