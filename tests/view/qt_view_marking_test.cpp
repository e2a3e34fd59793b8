// The score window's marking and edit commands: the keyboard marking and its highlight, Select all,
// Cut, Copy, Paste and Delete as single undo steps, scaling the marked lengths, and the Undo caption.
#include "document/NoteClipboard.h"
#include "model/app/CommandIds.h"
#include "tests/view/ViewInputFixture.h"
#include "view/entry/ScoreMarking.h"

#include <functional>

namespace {

/// Eight quarters in every voice with a symbol on each onset, shown at zoom 100.
class MarkingTest : public ViewInputTest {
protected:
    MarkingTest() {
        for (int v = 0; v < 4; ++v) {
            AddNotes(v, 8, kQuarter);
        }
        doc->SetBusy(true);
        doc->FillFunktionenUpTo(7);
        doc->SetBusy(false);
        ShowView(1200, 800);
        view->UpdateAfterEdit();
    }
    int X(int v, int i) const { return NoteAt(v, i).second; }
    void Run(int id) { ASSERT_TRUE(view->OnCommand(id)) << id; }
    std::string UndoText() {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(cmd::kUndo, state));
        return state.text.value_or("") + (state.enabled ? "" : " (disabled)");
    }
    /// The pixel the window shows at a document point.
    QRgb Pixel(int docX, int docY) {
        const QImage shown = view->viewport()->grab().toImage();
        const QPoint client = QPoint(view->ToWindow(docX), view->ToWindow(docY)) - view->GetScrollPosition();
        return shown.pixel(client * shown.devicePixelRatio());
    }
};

TEST_F(MarkingTest, ShiftRightMarksFromTheAnchorAndTheHighlightComesAndGoes) {
    view->SetCursorIndex(1);
    const int between = (X(0, 1) + X(0, 2)) / 2;
    const QRgb plain = Pixel(between, 100);
    for (int k = 0; k < 3; ++k) {
        Type(Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(view->GetMarking(), (ScoreMarking{1, 0, X(0, 1) - 4, 0, X(0, 4) - 6}));
    EXPECT_EQ(view->GetKeyboardMarkingState(), 1);
    EXPECT_EQ(std::make_pair(view->GetAnchorRow(), view->GetAnchorIndex()), std::make_pair(0, 1));
    EXPECT_TRUE(view->IsKeyboardHighlightShown());
    EXPECT_NE(Pixel(between, 100), plain) << "highlighted";
    for (int k = 0; k < 3; ++k) {
        Type(Qt::Key_Left, Qt::ShiftModifier);
    }
    EXPECT_FALSE(view->HasMarking()) << "back at the anchor";
    EXPECT_FALSE(view->IsKeyboardHighlightShown());
    EXPECT_EQ(Pixel(between, 100), plain) << "the highlight is gone";
    // A repaint shows the marking through the score's own drawing, never twice.
    Type(Qt::Key_Right, Qt::ShiftModifier);
    const QRgb highlighted = Pixel(between, 100);
    view->RepaintScore();
    EXPECT_FALSE(view->IsKeyboardHighlightShown());
    EXPECT_TRUE(view->HasMarking());
    EXPECT_EQ(Pixel(between, 100), highlighted);
}

TEST_F(MarkingTest, TheOverlaysStandOnTheScoreWhereverItIsScrolled) {
    // Lower than a row of pages, so that the view scrolls down.
    ShowView(1200, 400);
    const auto onlyBand = [this](const ScoreMarking& marking) {
        const std::vector<marking::Band> bands = marking::MarkingBands(*doc, marking);
        EXPECT_EQ(bands.size(), 1U);
        return bands.empty() ? marking::Band{} : bands.front();
    };
    struct Overlay {
        const char* name;
        /// Shows the overlay and gives the place it covers, in document units.
        std::function<marking::Band()> show;
        std::function<void()> end;
    };
    const Overlay overlays[] = {
        {"the keyboard highlight",
         [&] {
             view->SetCursorIndex(1);
             Type(Qt::Key_Right, Qt::ShiftModifier);
             return onlyBand(view->GetMarking());
         },
         [&] {
             EXPECT_TRUE(view->IsKeyboardHighlightShown()) << "drawn over the picture, not by the score";
             Type(Qt::Key_Left, Qt::ShiftModifier);
         }},
        {"the drag region",
         [&] {
             QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                               ClientOf(0, X(0, 1) - 10, 100));
             Move(ClientOf(0, X(0, 2) + 10, 100), Qt::LeftButton);
             return onlyBand(view->GetDragRegion());
         },
         [&] {
             QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                 ClientOf(0, X(0, 1) - 10, 100));
         }},
        {"the hover mark",
         [&] {
             Choose(0, 3);
             Move(ClientOf(0, 200, 90));
             const QPoint top = view->GetInputState().hover;
             // Five strokes, 6 units apart, from 5 left of the place to 6 right of it.
             return marking::Band{top.x() - 5, top.y(), top.x() + 6, top.y() + 25};
         },
         [&] { Type(Qt::Key_Escape); }},
    };
    for (const QPoint scroll : {QPoint(0, 0), QPoint(0, 40)}) {
        view->ScrollToPosition(scroll);
        ASSERT_EQ(view->GetScrollPosition(), scroll);
        for (const Overlay& overlay : overlays) {
            SCOPED_TRACE(std::string(overlay.name) + " scrolled by " + std::to_string(scroll.y()));
            const auto [left, top, right, bottom] = overlay.show();
            const int x = (left + right) / 2;
            const QRgb insideShown = Pixel(x, top);
            const QRgb belowShown = Pixel(x, bottom + 1);
            overlay.end();
            EXPECT_NE(insideShown, Pixel(x, top)) << "the overlay covers its top edge";
            EXPECT_EQ(belowShown, Pixel(x, bottom + 1)) << "and nothing below its bottom";
        }
    }
}

TEST_F(MarkingTest, AMoveWithoutShiftLetsTheNextShiftMoveStartAfresh) {
    view->SetCursorIndex(1);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Type(Qt::Key_Right);
    EXPECT_EQ(view->GetKeyboardMarkingState(), -1);
    EXPECT_TRUE(view->HasMarking()) << "still shown until the next Shift move";
    Type(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetMarking(), (ScoreMarking{1, 0, X(0, 3) - 4, 0, X(0, 4) - 6}));
    EXPECT_EQ(view->GetAnchorIndex(), 3);
}

TEST_F(MarkingTest, AShiftMoveTakesOverAMouseMarking) {
    Drag(ClientOf(0, X(1, 1) - 10, 140), ClientOf(0, X(1, 2) + 10, 160));
    ASSERT_EQ(view->GetMarking().mask, 2);
    ASSERT_EQ(frame.GetInputVoice(), 1);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetAnchorRow(), 1) << "the alto";
    EXPECT_EQ(view->GetMarking().mask, 2);
    // After a repaint the next move draws the highlight anew.
    view->RepaintScore();
    Type(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetMarking().mask, 2);
    EXPECT_TRUE(view->IsKeyboardHighlightShown());
}

TEST_F(MarkingTest, SelectAllMarksEverything) {
    Run(cmd::kSelectAll);
    EXPECT_EQ(view->GetMarking().mask, 31);
    EXPECT_EQ(view->GetMarking().startX, X(0, 0) - 4);
}

TEST_F(ScoreViewTest, SelectAllOnAnEmptyScoreAndOnSymbolsOnly) {
    view->OnCommand(cmd::kSelectAll);
    EXPECT_FALSE(view->HasMarking());
    doc->SetBusy(true);
    doc->FillFunktionenUpTo(2);
    doc->SetBusy(false);
    view->UpdateAfterEdit();
    view->OnCommand(cmd::kSelectAll);
    EXPECT_EQ(view->GetMarking().mask, 31);
}

TEST_F(MarkingTest, CutPasteAndDeleteAreOneUndoStepEach) {
    const std::string before = doc->SaveToBytes();
    // The last two onsets of all four voices: their symbols become surplus and are trimmed.
    Drag(ClientOf(0, X(0, 6) - 10, 100), ClientOf(0, X(0, 7) + 30, doc->GetStaffDistance() + 100));
    ASSERT_EQ(view->GetMarking().mask, 15);
    const int symbols = doc->GetFunktionCount();
    Run(cmd::kCut);
    EXPECT_EQ(Count(0), 6);
    EXPECT_LT(doc->GetFunktionCount(), symbols) << "surplus symbols trimmed";
    EXPECT_EQ(UndoText(), "Undo: Cut\tCtrl+Z");
    const std::string afterCut = doc->SaveToBytes();
    Run(cmd::kUndo);
    EXPECT_EQ(doc->SaveToBytes(), before) << "one Undo brings back the notes and the symbols";
    Run(cmd::kRedo);
    EXPECT_EQ(doc->SaveToBytes(), afterCut);

    // Paste at the start of the alto.
    frame.SetInputVoice(1);
    view->SetCursorIndex(0);
    CommandState paste;
    ASSERT_TRUE(view->OnUpdateCommand(cmd::kPaste, paste));
    EXPECT_TRUE(paste.enabled);
    Run(cmd::kPaste);
    EXPECT_EQ(Count(1), 8);
    EXPECT_EQ(UndoText(), "Undo: Insert\tCtrl+Z");
    Run(cmd::kUndo);
    EXPECT_EQ(doc->SaveToBytes(), afterCut);

    // Backspace at the end of the soprano: the note and its surplus symbol, one step.
    frame.SetInputVoice(0);
    for (const int v : {1, 2, 3}) {
        doc->DeleteNote(v, 5, true);
    }
    view->UpdateAfterEdit();
    const std::string shorter = doc->SaveToBytes();
    view->SetCursorIndex(6);
    Type(Qt::Key_Backspace);
    EXPECT_EQ(Count(0), 5);
    EXPECT_EQ(UndoText(), "Undo: Note delete\tCtrl+Z");
    Run(cmd::kUndo);
    EXPECT_EQ(doc->SaveToBytes(), shorter);
}

TEST_F(MarkingTest, DeleteRemovesTheMarkingOrTheElementAtTheCaret) {
    view->SetCursorIndex(1);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Run(cmd::kDelete);
    EXPECT_EQ(Count(0), 6);
    EXPECT_EQ(Count(1), 8) << "only the soprano was marked";
    EXPECT_FALSE(view->HasMarking());

    const int snapshots = doc->GetUndoSnapshotCount();
    view->SetCursorIndex(6);
    Run(cmd::kDelete);
    EXPECT_EQ(Count(0), 6) << "nothing at the end of a voice";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "and no undo step";
    view->SetCursorIndex(0);
    doc->SetPlaying(true);
    Run(cmd::kDelete);
    doc->SetPlaying(false);
    frame.GetEinspielen().state = EinspielenState::kPlayingIn;
    Run(cmd::kDelete);
    frame.GetEinspielen().state = EinspielenState::kIdle;
    EXPECT_EQ(Count(0), 6) << "refused while playing or playing in";
    Run(cmd::kDelete);
    EXPECT_EQ(Count(0), 5);
}

TEST_F(MarkingTest, CopyLeavesTheScoreAndPasteNeedsAVoice) {
    view->SetCursorIndex(0);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    const std::string before = doc->SaveToBytes();
    Run(cmd::kCopy);
    EXPECT_EQ(doc->SaveToBytes(), before);
    EXPECT_FALSE(view->HasMarking());
    EXPECT_EQ(GetNoteClipboard().GetSlotSize(0), 1);
    Run(cmd::kCut);
    EXPECT_EQ(GetNoteClipboard().GetSlotSize(0), 1) << "a cut without a marking keeps the clipboard";
    frame.SetInputVoice(-1);
    Run(cmd::kPaste);
    EXPECT_EQ(doc->SaveToBytes(), before) << "no voice, no paste";
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    Run(cmd::kPaste);
    EXPECT_EQ(doc->SaveToBytes(), before) << "notes never go into the symbol row";
    GetNoteClipboard().Clear();
    CommandState paste;
    view->OnUpdateCommand(cmd::kPaste, paste);
    EXPECT_FALSE(paste.enabled);
}

TEST_F(MarkingTest, ShortenAndLengthenScaleTheMarking) {
    view->SetCursorIndex(2);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Type(Qt::Key_Less, Qt::ShiftModifier);
    EXPECT_EQ(LineAndLength(0, 1).second, 12);
    EXPECT_EQ(LineAndLength(0, 2).second, 6);
    EXPECT_EQ(LineAndLength(0, 3).second, 6);
    EXPECT_EQ(LineAndLength(0, 4).second, 12);
    EXPECT_EQ(view->GetMarking().endX, X(0, 4) - 6) << "the marking ends before the next element";
    EXPECT_EQ(UndoText(), "Undo: Note entry\tCtrl+Z");
}

TEST_F(ScoreViewTest, TheUndoCaptionNamesTheLastAction) {
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(cmd::kUndo, state));
    EXPECT_EQ(state.text, "Undo");
    EXPECT_FALSE(state.enabled);
    frame.SetInputVoice(0);
    frame.SetNoteValue(3);
    QTest::keyClick(view.get(), Qt::Key_C);
    state = CommandState{};
    view->OnUpdateCommand(cmd::kUndo, state);
    EXPECT_EQ(state.text, "Undo: Note entry\tCtrl+Z");
    EXPECT_TRUE(state.enabled);
    CommandState redo;
    view->OnUpdateCommand(cmd::kRedo, redo);
    EXPECT_FALSE(redo.enabled);
    view->OnCommand(cmd::kUndo);
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);
    view->OnUpdateCommand(cmd::kRedo, redo);
    EXPECT_TRUE(redo.enabled);
    for (const int id : {cmd::kJustify, cmd::kJustifyPlaceholders}) {
        CommandState justify;
        EXPECT_TRUE(view->OnUpdateCommand(id, justify));
        EXPECT_TRUE(justify.enabled);
        EXPECT_TRUE(view->OnCommand(id));
    }
}

} // namespace
