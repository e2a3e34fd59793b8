// Range editing: copy, cut and paste through the internal clipboard, and scaling note values.
#include "document/NoteClipboard.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The score's contents as one comparable text: every element, every bar line, the symbol count.
std::string Dump(const CVarnelDoc& doc) {
    // An element reads pitch/line/length, for example 36/10/12, with a b for a beam. Ties,
    // accidentals and fermatas are not part of the text, so equal dumps say nothing about them.
    std::string text;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        text += "v" + std::to_string(v) + ":";
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            text += " " + std::to_string(e.pitch) + "/" + std::to_string(e.line) + "/" +
                    std::to_string(e.length) + (e.beam ? "b" : "");
        }
        text += "\n";
    }
    text += "bars:";
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        text +=
            " " + std::to_string(doc.GetTaktstrichTime(i)) + "t" + std::to_string(doc.GetTaktstrichType(i));
    }
    return text + "\nsymbols: " + std::to_string(doc.GetFunktionCount()) + "\n";
}

class RangeTest : public DocumentTest {
protected:
    // The clipboard is shared by the whole program. It is emptied before and after each test so
    // that no test pastes what another one copied.
    RangeTest() { ClearClipboard(); }
    ~RangeTest() override { ClearClipboard(); }

    /// Two bars of quarter notes in every voice, a different pitch per voice and bar; bar lines at
    /// 48 (double) and 96; one symbol per quarter.
    void FillTwoBars() {
        doc->SetBusy(true);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int q = 0; q < 8; ++q) {
                // Eight quarters of 12 units make 96, so the bar lines below fall exactly on the
                // middle and the end of every voice.
                AddNote(v, 12 * (3 - v) + q, 10 + q, 12);
            }
        }
        doc->InsertTaktstrich(48, CTaktstrich::kDouble, false);
        doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
        for (int q = 0; q < 8; ++q) {
            auto symbol = std::make_unique<CFunktionStandard>();
            symbol->function_type = 1;
            doc->AppendFunktion(std::move(symbol));
        }
        doc->SetBusy(false);
        doc->ApplyAccidentals(0); // pitches follow the staff lines, as after any refresh
        // Ranges are given as layout lines and x positions, so the score must be laid out after
        // the last edit and before At() is asked for a place.
        layouter_.LayoutScore(*doc);
    }

    /// Layout position of element i of the soprano.
    std::pair<int, int> At(int i) const {
        int line = 0;
        int x = 0;
        doc->GetNoteLayout(0, i, line, x);
        return {line, x};
    }

    TestLayouter layouter_;
    // Declared after the layouter it points to, so it is destroyed first and never refers to a
    // dead object.
    ScopedScoreLayouter scope_{&layouter_};
};

TEST_F(RangeTest, CopyAndPasteFourVoicesIsOneUndoStep) {
    FillTwoBars();
    const std::string before = Dump(*doc);
    const auto [endLine, endX] = At(3);
    // Rows 0 to 3 are the four voices. The end lies one past the x of the fourth quarter so that
    // this note still belongs to the range.
    doc->CopyRange(0, 3, 0, 0, endLine, endX + 1);
    EXPECT_EQ(Dump(*doc), before) << "copying changes nothing";
    ASSERT_EQ(GetNoteClipboard().span, 48);
    // Offsets count from the start of the range. The bar line at its very end, 48, is copied
    // along.
    ASSERT_EQ(GetNoteClipboard().barOffsets, (std::vector<unsigned int>{48}));

    const auto [line, x] = At(4);
    // Element 4 starts at time 48. The bar line already there stays, the one at 96 moves to 144,
    // and the copied one lands at 48 + 48 = 96.
    doc->PasteRange(0, line, x);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 12);
        EXPECT_EQ(doc->GetNotePause(v, 4).pitch, doc->GetNotePause(v, 0).pitch) << "voice " << v;
    }
    std::vector<unsigned int> bars;
    for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
        bars.push_back(doc->GetTaktstrichTime(i));
    }
    EXPECT_EQ(bars, (std::vector<unsigned int>{48, 96, 144})) << "later bar lines move by the span";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoInsert);
    EXPECT_FALSE(doc->IsBusy());

    doc->Undo();
    EXPECT_EQ(Dump(*doc), before);
}

TEST_F(RangeTest, AFourVoicePasteKeepsEveryVoiceInStepWithTheBarLinesItMoves) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> slots; ///< the lengths copied of each voice
        bool shortTenor;                     ///< the tenor ends where the paste goes in
        std::vector<int> lengths;
        std::vector<int> altoAfterPaste; ///< the alto's lengths from the paste on
    };
    // Every voice is 96 long and the span is 24, so a voice that goes on past the paste must end
    // at 120, whatever the clipboard holds for it. The rest supplies the difference: 12 for an
    // alto with one quarter, 24 for an empty one. A tenor ending at 48 has nothing behind the
    // paste to keep in step.
    const Case cases[] = {
        {"voices of the span's length",
         {{24}, {12, 12}, {24}, {24}},
         false,
         {120, 120, 120, 120},
         {12, 12, 12}},
        {"a shorter alto gets a rest after its notes",
         {{24}, {12}, {24}, {24}},
         false,
         {120, 120, 120, 120},
         {12, -12, 12}},
        {"an alto without notes gets a rest",
         {{12, 12}, {}, {24}, {24}},
         false,
         {120, 120, 120, 120},
         {-24, 12}},
        {"a voice that ends where the paste goes in gets none",
         {{24}, {24}, {}, {24}},
         true,
         {120, 120, 48, 120},
         {24, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        FillTwoBars();
        doc->InsertTaktstrich(96, CTaktstrich::kFinal, false);
        if (c.shortTenor) {
            // Deleting from the last element down keeps the lower indexes valid. Four quarters
            // remain, so the tenor ends at 48.
            for (int i = 7; i >= 4; --i) {
                doc->DeleteNote(2, i, false);
            }
            layouter_.LayoutScore(*doc);
        }
        // The clipboard is filled by hand to get voices of unequal length. The span is set
        // separately because it, and not the notes, says how far the music behind the paste moves.
        ClearClipboard();
        NoteClipboard& clipboard = GetNoteClipboard();
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            clipboard.slots[static_cast<std::size_t>(v)].voice = v;
            for (const int length : c.slots[static_cast<std::size_t>(v)]) {
                clipboard.slots[static_cast<std::size_t>(v)].notes.emplace_back(0, 0, 12, length, false, 0);
            }
        }
        clipboard.span = 24;
        const auto [line, x] = At(4);
        doc->PasteRange(0, line, x);
        std::vector<int> lengths;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            lengths.push_back(doc->GetVoiceLength(v));
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(doc->GetTaktstrichTime(1), 120u) << "the final bar line moved by the span";
        std::vector<int> alto;
        // Reads from the place of the paste and stops after as many elements as the case lists, or
        // at the end of the voice.
        for (int i = 4; i < doc->GetNotePauseCount(1) && alto.size() < c.altoAfterPaste.size(); ++i) {
            alto.push_back(doc->GetNotePause(1, i).length * (doc->GetNotePause(1, i).IsRest() ? -1 : 1));
        }
        EXPECT_EQ(alto, c.altoAfterPaste) << "rests count negative";
    }
}

TEST_F(RangeTest, CutIsOneUndoStep) {
    FillTwoBars();
    const std::string before = Dump(*doc);
    const auto [endLine, endX] = At(3);
    doc->CopyRange(0, 4, 0, 0, endLine, endX + 1);
    // Rows 0 to 4 take in the symbol row below the voices. The bar line at 48 goes with the cut
    // bar, and the one at 96 takes its place at 48.
    doc->DeleteRange(0, 4, 0, 0, endLine, endX + 1);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 4);
    }
    EXPECT_EQ(doc->GetTaktstrichCount(), 1);
    EXPECT_EQ(doc->GetTaktstrichTime(0), 48u) << "the bar line at 96 moved 48 earlier";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoCut);
    doc->Undo();
    EXPECT_EQ(Dump(*doc), before);
}

TEST_F(RangeTest, SopranoPastedIntoTheTenorMovesToTheLowerStaff) {
    FillTwoBars();
    const auto [endLine, endX] = At(1);
    doc->CopyRange(0, 0, 0, 0, endLine, endX + 1);
    doc->PasteRange(2, 0, 0);
    ASSERT_EQ(doc->GetNotePauseCount(2), 10);
    struct Case {
        int index;
        int line;
    };
    // A note moved from the soprano to the tenor rises by 5 lines, so 10 and 11 become 15 and 16.
    for (const Case c : {Case{0, 15}, Case{1, 16}}) {
        EXPECT_EQ(doc->GetNotePause(2, c.index).line, c.line);
    }

    ClearClipboard();
    doc->ClearVoice(0);
    doc->SetBusy(true);
    AddNote(0, 0, 27, 12); // line 27 + 5 = 32 wraps below 31
    doc->SetBusy(false);
    layouter_.LayoutScore(*doc);
    doc->CopyRange(0, 0, 0, 0, 0, 100);
    doc->PasteRange(3, 0, 0);
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 25);
}

TEST_F(RangeTest, SymbolRowPastedIntoAVoiceInsertsNothing) {
    FillTwoBars();
    doc->CopyRange(4, 4, 0, 0, 0, 496);
    // Makes sure that there is something to paste; otherwise the unchanged score below would prove
    // nothing.
    ASSERT_FALSE(GetNoteClipboard().slots[0].symbols.empty());
    const std::string before = Dump(*doc);
    doc->PasteRange(1, 0, 0);
    EXPECT_EQ(Dump(*doc), before);
}

TEST_F(RangeTest, ScaleDurationsUpAndDown) {
    // Two eighths, a whole note and a dotted eighth, chosen so that each direction meets one
    // length it must leave alone.
    doc->SetBusy(true);
    AddNote(0, 0, 10, 6);
    AddNote(0, 0, 10, 6);
    AddNote(0, 0, 10, 48);
    AddNote(0, 0, 10, 9);
    doc->SetBusy(false);
    doc->SetBeam(0, 0, true);
    ASSERT_TRUE(doc->GetBeam(0, 0));
    doc->ApplyAccidentals(0);
    layouter_.LayoutScore(*doc);
    const std::string before = Dump(*doc);

    // A step of +1 doubles the lengths: 6 becomes 12 and 9 becomes 18. The first two notes lose
    // their beam, which the undo has to bring back, as Dump shows beams.
    doc->ScaleDurations(0, 0, 0, 0, 0, 496, +1);
    EXPECT_EQ(doc->GetNotePause(0, 0).length, 12);
    EXPECT_EQ(doc->GetNotePause(0, 2).length, 48) << "a whole note stays";
    EXPECT_EQ(doc->GetNotePause(0, 3).length, 18);
    EXPECT_EQ(doc->GetNotePause(0, 0).beam, 0) << "a quarter carries no beam";
    doc->Undo();
    EXPECT_EQ(Dump(*doc), before);

    // Works on the restored lengths, so 6 becomes 3 and 48 becomes 24. Half of 9 would be 4.5,
    // which a whole number of units cannot hold.
    doc->ScaleDurations(0, 0, 0, 0, 0, 496, -1);
    EXPECT_EQ(doc->GetNotePause(0, 0).length, 3);
    EXPECT_EQ(doc->GetNotePause(0, 2).length, 24);
    EXPECT_EQ(doc->GetNotePause(0, 3).length, 9) << "a dotted sixteenth stays";
}

TEST_F(RangeTest, NegativeArgumentsDoNothing) {
    FillTwoBars();
    // An unchanged count shows that the calls return before they begin an undo step. Row 5 in the
    // last call lies beyond the symbol row, which is row 4.
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->CopyRange(-1, 3, 0, 0, 0, 100);
    doc->DeleteRange(0, -1, 0, 0, 0, 100);
    doc->PasteRange(0, -1, 0);
    doc->PasteRange(5, 0, 0);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

} // namespace
