// The score window's marking and edit commands: the keyboard marking and its highlight, Select all,
// Cut, Copy, Paste and Delete as single undo steps, scaling the marked lengths, and the Undo caption.
#include "document/NoteClipboard.h"
#include "model/app/CommandIds.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlWriter.h"
#include "tests/support/FileContents.h"
#include "tests/view/ViewInputFixture.h"
#include "view/entry/ScoreMarking.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace {

/// Eight quarters in every voice with a symbol on each onset, shown at zoom 100.
class MarkingTest : public ViewInputTest {
protected:
    // FillFunktionenUpTo(7) reaches the onset of the last note: eight quarters have the onsets 0
    // to 7. UpdateAfterEdit comes after the window exists, so the positions that X() reads belong
    // to the layout being shown.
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
    // Document x of an element. The expected markings are built from it: a marking starts 4 left
    // of its first element and ends 6 left of the element after its last one.
    int X(int v, int i) const { return NoteAt(v, i).second; }
    /// The notes and rests of the four voices as the score shows them: pitch, staff line, written
    /// sign, length, fermata, triplet state, beam, tie and volta of each, voice by voice.
    std::string Voices() const {
        // One string per score lets a single comparison cover the four voices. The bar after each
        // voice keeps a note that slipped from the end of one voice to the start of the next from
        // looking unchanged. Horizontal positions are left out, so a different spacing does not
        // count as a difference.
        std::string text;
        for (int v = 0; v < 4; ++v) {
            for (int i = 0; i < Count(v); ++i) {
                const CNotePause& e = doc->GetNotePause(v, i);
                text += std::to_string(e.pitch) + "/" + std::to_string(e.line) + "/" +
                        std::to_string(e.accidental) + "/" + std::to_string(e.length) + "/" +
                        std::to_string(e.fermata) + "/" + std::to_string(e.triplet) + "/" +
                        std::to_string(e.beam) + "/" + std::to_string(e.tie) + "/" + std::to_string(e.volta) +
                        " ";
            }
            text += "| ";
        }
        return text;
    }
    /// The first `count` harmony symbols as the file writes them.
    std::string Symbols(int count) const {
        XmlWriter writer;
        writer.StartElement("functions");
        // Stops at the smaller of `count` and the number of symbols present. Missing symbols
        // therefore show as a shorter text, while surplus ones behind `count` stay unseen and need
        // a check of GetFunktionCount().
        for (int n = 0; n < count && n < doc->GetFunktionCount(); ++n) {
            writer.Tree(*std::as_const(*doc).GetFunktion(n).WriteXML());
        }
        return writer.Take();
    }
    // A failed ASSERT leaves just this helper, not the test that called it. The check is that the
    // command was handled; a command that is refused, such as a Paste without a voice, must still
    // return true here.
    void Run(int id) { ASSERT_TRUE(view->OnCommand(id)) << id; }
    std::string UndoText() {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(cmd::kUndo, state));
        // The enabled state is folded into the caption, so one comparison with "Undo: Cut\tCtrl+Z"
        // also proves that the command is enabled.
        return state.text.value_or("") + (state.enabled ? "" : " (disabled)");
    }
    /// The pixel the window shows at a document point.
    QRgb Pixel(int docX, int docY) {
        const QImage shown = view->viewport()->grab().toImage();
        // Document units are first scaled to window units, then the scroll position is taken off.
        // The grabbed image is in physical pixels, hence the factor devicePixelRatio() when the
        // pixel is read: at a ratio of 2, client point (150, 100) is image pixel (300, 200).
        const QPoint client = QPoint(view->ToWindow(docX), view->ToWindow(docY)) - view->GetScrollPosition();
        return shown.pixel(client * shown.devicePixelRatio());
    }
};

TEST_F(MarkingTest, ShiftRightMarksFromTheAnchorAndTheHighlightComesAndGoes) {
    view->SetCursorIndex(1);
    // Halfway between notes 1 and 2 lies inside the marking both after three Shift moves and after
    // a single one, so the same point serves for the whole test.
    const int between = (X(0, 1) + X(0, 2)) / 2;
    const QRgb plain = Pixel(between, 100);
    for (int k = 0; k < 3; ++k) {
        Type(Qt::Key_Right, Qt::ShiftModifier);
    }
    // Three moves take the caret from 1 to 4, which marks the elements 1, 2 and 3. Mask 1 is the
    // soprano's bit, and the end is measured from note 4, the first one outside.
    EXPECT_EQ(view->GetMarking(), (ScoreMarking{1, 0, X(0, 1) - 4, 0, X(0, 4) - 6}));
    EXPECT_EQ(view->GetKeyboardMarkingState(), 1);
    EXPECT_EQ(std::make_pair(view->GetAnchorRow(), view->GetAnchorIndex()), std::make_pair(0, 1));
    EXPECT_TRUE(view->IsKeyboardHighlightShown());
    EXPECT_NE(Pixel(between, 100), plain) << "highlighted";
    // Three steps back put the caret on the anchor again. A marking of no elements counts as none,
    // so the marking and its highlight both have to go.
    for (int k = 0; k < 3; ++k) {
        Type(Qt::Key_Left, Qt::ShiftModifier);
    }
    EXPECT_FALSE(view->HasMarking()) << "back at the anchor";
    EXPECT_FALSE(view->IsKeyboardHighlightShown());
    EXPECT_EQ(Pixel(between, 100), plain) << "the highlight is gone";
    // A repaint shows the marking through the score's own drawing, never twice.
    Type(Qt::Key_Right, Qt::ShiftModifier);
    const QRgb highlighted = Pixel(between, 100);
    // The repaint hands the marking over from the overlay to the score's picture: the highlight
    // flag drops while the marking stays. The equal pixel afterwards shows that the colour was
    // laid on once, since a second layer would change it.
    view->RepaintScore();
    EXPECT_FALSE(view->IsKeyboardHighlightShown());
    EXPECT_TRUE(view->HasMarking());
    EXPECT_EQ(Pixel(between, 100), highlighted);
}

TEST_F(MarkingTest, TheOverlaysStandOnTheScoreWhereverItIsScrolled) {
    // Lower than a row of pages, so that the view scrolls down.
    ShowView(1200, 400);
    // The overlay tests compare against a single rectangle, so a marking that splits into several
    // bands fails here. The empty band returned in the other case keeps front() from being called
    // on an empty vector.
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
    // The lambdas run inside the loop below, after the view has been scrolled, so the pointer and
    // note positions are worked out for the scroll position under test.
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
             // Released at the point where it was pressed, the drag has no width and leaves no
             // marking behind. Otherwise the marked band would still colour the pixel that is
             // compared after the end.
             QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                 ClientOf(0, X(0, 1) - 10, 100));
         }},
        {"the hover mark",
         [&] {
             Choose(0, 3);
             Move(ClientOf(0, 200, 90));
             // The first stroke lies at the hover point and the others 6, 12, 18 and 24 below it,
             // which puts the bottom of the band at 25.
             const QPoint top = view->GetInputState().hover;
             // Five strokes, 6 units apart, from 5 left of the place to 6 right of it.
             return marking::Band{top.x() - 5, top.y(), top.x() + 6, top.y() + 25};
         },
         [&] { Type(Qt::Key_Escape); }},
    };
    // At scroll 0 window and document positions agree, so an overlay that ignored the scroll
    // position would still pass. The second round at 40 exposes it, and the ASSERT makes sure that
    // the view really moved that far.
    for (const QPoint scroll : {QPoint(0, 0), QPoint(0, 40)}) {
        view->ScrollToPosition(scroll);
        ASSERT_EQ(view->GetScrollPosition(), scroll);
        for (const Overlay& overlay : overlays) {
            SCOPED_TRACE(std::string(overlay.name) + " scrolled by " + std::to_string(scroll.y()));
            const auto [left, top, right, bottom] = overlay.show();
            const int x = (left + right) / 2;
            // Both pixels have to be read while the overlay is up; the same two points are read
            // again after end(). The one inside must differ and the one just below must not, which
            // pins the overlay to its place from both sides.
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
    // The caret goes from 2 to 3 without Shift. The old marking stays visible but the keyboard
    // marking is closed, so the next Shift move takes 3 as its new anchor and marks that one
    // element instead of stretching the marking from 1.
    Type(Qt::Key_Right);
    EXPECT_EQ(view->GetKeyboardMarkingState(), -1);
    EXPECT_TRUE(view->HasMarking()) << "still shown until the next Shift move";
    Type(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetMarking(), (ScoreMarking{1, 0, X(0, 3) - 4, 0, X(0, 4) - 6}));
    EXPECT_EQ(view->GetAnchorIndex(), 3);
}

TEST_F(MarkingTest, AShiftMoveTakesOverAMouseMarking) {
    // Both heights lie in the alto, so the mask is 2, the alto's bit, and the drag also makes the
    // alto the input voice. The Shift move that follows takes its row from there.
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
    // 31 is 15 for the four voices plus 16 for the symbol row.
    EXPECT_EQ(view->GetMarking().mask, 31);
    EXPECT_EQ(view->GetMarking().startX, X(0, 0) - 4);
}

TEST_F(ScoreViewTest, SelectAllOnAnEmptyScoreAndOnSymbolsOnly) {
    view->OnCommand(cmd::kSelectAll);
    EXPECT_FALSE(view->HasMarking());
    // With symbols but no notes there is something to mark, and the mask is the full 31 although
    // the voices are empty.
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
    // Comparing the saved bytes covers notes and symbols together. If trimming the symbols were a
    // step of its own, a single Undo would bring back one without the other.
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
    // After the cut each voice ends with note 5. Taking that note out of the three lower voices
    // leaves the soprano alone on the onset, so the Backspace from caret 6 makes its symbol
    // surplus as well.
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

// Two alto notes marked with Shift+Right, cut, and pasted at once: the caret stands at the gap the cut
// left, so the notes come back where they were.
TEST_F(MarkingTest, CutThenPasteWithoutMovingPutsTheNotesBack) {
    for (int i = 0; i < Count(1); ++i) {
        doc->ChangeNote(1, i, 2 * i, 0, 6 + i, kQuarter, false); // every alto note on a line of its own
    }
    view->UpdateAfterEdit();
    const std::string before = doc->SaveToBytes();
    frame.SetInputVoice(1);
    view->SetCursorIndex(2);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Type(Qt::Key_Right, Qt::ShiftModifier);
    Run(cmd::kCut);
    ASSERT_EQ(Count(1), 6);
    EXPECT_EQ(view->GetCursorIndex(), 2) << "the caret stands at the gap";
    Run(cmd::kPaste);
    EXPECT_EQ(LineAndLength(1, 2).first, 8);
    EXPECT_EQ(LineAndLength(1, 4).first, 10);
    EXPECT_TRUE(doc->SaveToBytes() == before) << "the score as it was";
}

// Over the shipped four-part settings, a keyboard marking of one row anywhere (a voice or the symbol
// row, marked forwards or backwards, one to four elements), cut and pasted at once, puts back the
// voices, the symbols and the bar lines as they were, and the caret stands at the gap between the two.
// The empty symbols the layout added for the onsets the cut made do not stay behind the last chord.
TEST_F(MarkingTest, CutAndPasteAtOncePutEveryMarkedElementBack) {
    const std::filesystem::path settings =
        std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "Example" / "Four-part settings";
    const char* names[] = {"Chorale 001 - Aus meines Herzens Grunde.vrn",
                           "Chorale 021 - Herzlich tut mich verlangen.vrn",
                           "Chorale 096 - Jesu, meine Freude.vrn"};
    // The fixed seed gives the same trials on each run, because the standard fixes the sequence of
    // mt19937. The draws below depend on their order: an extra call to random() changes the trials
    // after it.
    std::mt19937 random(20240611);
    int checked = 0;
    for (const char* name : names) {
        const std::string path = (settings / name).string();
        ASSERT_TRUE(doc->OnOpenDocument(path)) << path;
        view->UpdateAfterEdit();
        // `original` is what the score is reloaded from after each trial; `file` is what the
        // result of a paste is compared with.
        const std::string original = doc->SaveToBytes();
        const std::string file = FileContents(*doc);
        const std::string voices = Voices();
        const int symbolCount = doc->GetFunktionCount();
        const int bars = doc->GetTaktstrichCount();
        const std::string symbols = Symbols(symbolCount);
        for (int trial = 0; trial < 8; ++trial) {
            const int rows[] = {0, 1, 2, 3, CMainFrame_t::kSymbolRow};
            const int row = rows[random() % 5];
            const int count = row == CMainFrame_t::kSymbolRow ? doc->GetFunktionCount() : Count(row);
            const int length = 1 + static_cast<int>(random() % 4);
            // Needs more elements in the row than `length`. The result runs from 0 to count -
            // length - 1, so an element is left behind the marking: with 40 elements and a length
            // of 4, `first` is at most 35 and the marking ends before element 39.
            const int first = static_cast<int>(random() % static_cast<unsigned>(count - length));
            const bool backwards = random() % 2 == 1;
            SCOPED_TRACE(std::string(name) + " row " + std::to_string(row) + " from " +
                         std::to_string(first) + " length " + std::to_string(length) +
                         (backwards ? " backwards" : ""));
            frame.SetInputVoice(row);
            // Both directions mark the elements from `first` to first + length - 1. Forwards the
            // caret ends behind them and the cut has to bring it back; backwards it already stands
            // at `first`.
            view->SetCursorIndex(backwards ? first + length : first);
            for (int k = 0; k < length; ++k) {
                Type(backwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
            }
            Run(cmd::kCut);
            // The count of the symbol row is not checked between cut and paste, as the layout may
            // have added empty symbols there.
            if (row != CMainFrame_t::kSymbolRow) {
                ASSERT_EQ(Count(row), count - length) << "the cut took the marked elements";
            }
            EXPECT_EQ(view->GetCursorIndex(), first) << "the caret stands at the gap";
            Run(cmd::kPaste);
            EXPECT_EQ(Voices(), voices) << "the notes back where they were";
            EXPECT_EQ(Symbols(symbolCount), symbols) << "and the symbols";
            EXPECT_EQ(doc->GetTaktstrichCount(), bars);
            // Symbols(symbolCount) looks no further than the old number of symbols, so one left
            // over at the end is caught just by this count.
            EXPECT_EQ(doc->GetFunktionCount(), symbolCount) << "no empty symbol left behind the last chord";
            EXPECT_TRUE(FileContents(*doc) == file) << "the file as it was";
            ++checked;
            // Each trial starts from the same score. The checks above let the loop go on after a
            // failure, and without the reload one damaged score would spoil the trials that
            // follow.
            ASSERT_TRUE(doc->LoadFromBytes(original, path));
            view->UpdateAfterEdit();
        }
    }
    // Three settings with eight trials each.
    EXPECT_EQ(checked, 24);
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
    // Six notes are left, so caret 6 stands behind the last one and there is no element to delete.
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
    // The same Delete at the same caret now works. This shows that the two refused ones failed
    // because of the playing states and not because of the caret.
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
    // The copy has dropped the marking, so this Cut has nothing to take. The clipboard must keep
    // its one note and not be emptied by it.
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
    // Shift and < halve the marked notes 2 and 3 from 12 to 6, while their neighbours 1 and 4 keep
    // 12. X(0, 4) is read after the change, so the end of the marking has to follow note 4 to its
    // new place.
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
    // A fresh state, so that the caption and the enabled flag must come from this call and not
    // from the one before the entry.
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
    // The Undo above has emptied the score again, so the two justify commands are enabled and
    // handled even without notes.
    for (const int id : {cmd::kJustify, cmd::kJustifyPlaceholders}) {
        CommandState justify;
        EXPECT_TRUE(view->OnUpdateCommand(id, justify));
        EXPECT_TRUE(justify.enabled);
        EXPECT_TRUE(view->OnCommand(id));
    }
}

} // namespace
