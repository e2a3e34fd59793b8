// The score window's edit commands on a finished setting: none of them runs a voice past the final bar
// line that closes the score; a command that would is refused with a message and changes nothing.
#include "document/NoteClipboard.h"
#include "model/app/CommandIds.h"
#include "tests/view/ViewInputFixture.h"

#include <functional>
#include <string>

namespace {

/// Two bars of four quarters in every voice up to a final bar line, the tenor's first quarter written
/// as a triplet group of two eighths and two sixteenths; a symbol on each onset.
class FinishedScoreTest : public ViewInputTest {
protected:
    // The view is shown before the score is built because Build already works on it: it clears the
    // marking and ends with an update.
    FinishedScoreTest() {
        ShowView(1200, 800);
        Build();
    }

    // The test loops call this again before each case, so no case sees the notes or messages of
    // the one before. It resets neither the clipboard nor the note value chosen in the frame.
    void Build() {
        view->ClearMarking();
        doc->SetBusy(true);
        doc->DeleteAllTaktstriche();
        for (int v = 0; v < 4; ++v) {
            doc->ClearVoice(v);
        }
        // Written out, these lengths add up to 6 + 6 + 3 + 3 = 18; as a triplet the group fills
        // only 12, the time of one quarter.
        for (const int length : {kEighth, kEighth, kSixteenth, kSixteenth}) {
            AddNote(2, 0, 15, length);
        }
        doc->SetTriplet(2, 0, 3, true);
        // Seven quarters follow the triplet: 12 + 7 * 12 = 96, the same end as the eight plain
        // quarters of the other voices.
        AddNotes(2, 7, kQuarter);
        for (const int v : {0, 1, 3}) {
            AddNotes(v, 8, kQuarter);
        }
        doc->FillFunktionenUpTo(7);
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(96, CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        view->UpdateAfterEdit();
        // A message left over from building would spoil the count of one, or none, that the tests
        // expect.
        presenter_.shown.clear();
    }

    int X(int v, int i) const { return NoteAt(v, i).second; }
    int D() const { return doc->GetStaffDistance(); }
    // The command has to report itself handled even when it is then refused. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void Run(int id) { ASSERT_TRUE(view->OnCommand(id)) << id; }
    void Caret(int voice, int index) {
        frame.SetInputVoice(voice);
        view->SetCursorIndex(index);
    }
    /// Marks the rows of `mask` from element `first` to element `last` of voice v.
    void Mark(int mask, int v, int first, int last) {
        view->RepaintScore();
        const Place start = NoteAt(v, first);
        const Place end = NoteAt(v, last);
        // The mask has one bit per row: 1 soprano, 2 alto, 4 tenor, 8 bass, 16 the symbol row. The
        // range starts 4 left of the first note and ends 1 right of the last, so both lie inside
        // it.
        view->SetMarking(ScoreMarking{mask, start.first, start.second - 4, end.first, end.second + 1});
    }
    /// Copies the rows of `mask` from element `first` to element `last` of voice v.
    void Copy(int mask, int v, int first, int last) {
        Mark(mask, v, first, last);
        Run(cmd::kCopy);
    }
    /// What the clipboard holds: the size of each row, then the span.
    static std::vector<int> Clipboard() {
        std::vector<int> held;
        for (int s = 0; s < NoteClipboard::kSlotCount; ++s) {
            held.push_back(GetNoteClipboard().GetSlotSize(s));
        }
        held.push_back(GetNoteClipboard().span);
        return held;
    }
    std::vector<int> VoiceLengths() const {
        std::vector<int> lengths;
        for (int v = 0; v < 4; ++v) {
            lengths.push_back(doc->GetVoiceLength(v));
        }
        return lengths;
    }
};

TEST_F(FinishedScoreTest, NoCommandRunsAVoicePastTheFinalBarLine) {
    // The state to compare with is recorded between the two steps, so what prepare does to the
    // clipboard, caret or undo list does not count against the command.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> command;
    };
    // Dissolving the triplet would bring back its written 18 in place of 12 and take the tenor to
    // 102. Even with one sixteenth gone, the other three at written length need 15, which gives
    // 99.
    const Case cases[] = {
        {"a soprano quarter pasted into the alto",
         [&] {
             Copy(1, 0, 0, 0);
             Caret(1, 2);
         },
         [&] { Run(cmd::kPaste); }},
        {"soprano and alto pasted at their start",
         [&] {
             // Two quarters would take soprano and alto to 120 while tenor and bass stay at 96, so
             // the bar line cannot simply move along.
             Copy(3, 0, 0, 1);
             Caret(0, 0);
         },
         [&] { Run(cmd::kPaste); }},
        {"four voices pasted after the final bar line",
         [&] {
             // Index 8 is behind the last of the eight quarters, at time 96 where the final bar
             // line stands.
             Copy(15, 0, 0, 1);
             Caret(0, 8);
         },
         [&] { Run(cmd::kPaste); }},
        {"two marked soprano quarters lengthened",
         [&] {
             Caret(0, 0);
             Mark(1, 0, 0, 1);
         },
         [&] { Type(Qt::Key_Greater, Qt::ShiftModifier); }},
        {"a dot on a soprano quarter", [&] { Caret(0, 2); }, [&] { Run(cmd::kDot); }},
        {"the tenor's triplet dissolved", [&] { Caret(2, 1); }, [&] { Run(cmd::kDeleteTriplet); }},
        {"R on the tenor's triplet", [&] { Caret(2, 0); }, [&] { Type(Qt::Key_R); }},
        {"a sixteenth of the triplet deleted", [&] { Caret(2, 3); }, [&] { Run(cmd::kDelete); }},
        {"Backspace after a sixteenth of the triplet", [&] { Caret(2, 4); },
         [&] { Type(Qt::Key_Backspace); }},
        {"a marked sixteenth of the triplet cut",
         [&] {
             Caret(2, 0);
             Mark(4, 2, 3, 3);
         },
         [&] { Run(cmd::kCut); }},
        {"a sixteenth of the triplet deleted by Shift+click", [&] { Choose(2, 3); },
         [&] { Click(ClientOf(0, X(2, 3), D() + 134), Qt::ShiftModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        c.prepare();
        // The saved bytes catch changes that leave the voice lengths alone, such as a different
        // pitch or a lost tie.
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        const int caret = view->GetCursorIndex();
        const std::vector<int> clipboard = Clipboard();
        c.command();
        EXPECT_EQ(VoiceLengths(), (std::vector<int>{96, 96, 96, 96}));
        EXPECT_TRUE(doc->SaveToBytes() == before) << "changes nothing";
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "and takes no undo step";
        EXPECT_EQ(view->GetCursorIndex(), caret);
        EXPECT_EQ(Clipboard(), clipboard) << "nor the clipboard";
        // The count also guards the loop below, which would check nothing if no message had been
        // shown.
        EXPECT_EQ(presenter_.shown.size(), 1U) << "but says why";
        for (const std::string& text : presenter_.shown) {
            EXPECT_NE(text.find("no room before the final bar line"), std::string::npos) << text;
        }
        // Build leaves the frame alone, so a value set by a case would otherwise still be chosen
        // in the next one.
        frame.SetNoteValue(CMainFrame_t::kNoValue);
    }
}

TEST_F(FinishedScoreTest, CommandsThatKeepEveryVoiceWithinTheFinalBarLineRun) {
    struct Case {
        const char* name;
        std::function<void()> command;
        std::vector<int> lengths;
        unsigned int finalBarLine;
    };
    const Case cases[] = {
        {"four voices pasted at their start: the bar lines follow",
         [&] {
             // Each voice grows by two quarters, 96 + 24 = 120, so the final bar line can move to
             // 120 with all of them.
             Copy(15, 0, 0, 1);
             Caret(0, 0);
             Run(cmd::kPaste);
         },
         {120, 120, 120, 120},
         120},
        {"two marked soprano quarters shortened",
         [&] {
             Caret(0, 0);
             // The result of 84 means each marked quarter loses 6 and becomes an eighth. The same
             // key on a single unmarked quarter goes only to 9.
             Mark(1, 0, 0, 1);
             Type(Qt::Key_Less, Qt::ShiftModifier);
         },
         {84, 96, 96, 96},
         96},
        {"the symbol row pasted into itself",
         [&] {
             Copy(16, 0, 0, 1);
             Caret(CMainFrame_t::kSymbolRow, 0);
             Run(cmd::kPaste);
         },
         {96, 96, 96, 96},
         96},
        {"a soprano quarter pasted where the last one was cut",
         [&] {
             // Deleting the last quarter leaves 84, and pasting it back ends at 96 again. Ending
             // exactly on the final bar line is allowed; only going past it is refused.
             Copy(1, 0, 7, 7);
             Caret(0, 7);
             Run(cmd::kDelete);
             Run(cmd::kPaste);
         },
         {96, 96, 96, 96},
         96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        c.command();
        EXPECT_EQ(VoiceLengths(), c.lengths);
        const int last = doc->GetTaktstrichCount() - 1;
        EXPECT_EQ(doc->GetTaktstrichTime(last), c.finalBarLine);
        EXPECT_EQ(doc->GetTaktstrichType(last), CTaktstrich::kFinal);
        EXPECT_TRUE(presenter_.shown.empty());
    }
}

} // namespace
