// The score view's edit commands on the marking: Select all, Cut, Copy, Paste, Delete, scaling the
// marked lengths, Undo and Redo with their captions, and Justify.
#include "compose/BusyMark.h"
#include "document/CVarnelDoc.h"
#include "document/NoteClipboard.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CommandIds.h"
#include "model/ui/DialogSupport.h"
#include "view/entry/NoteEntryRules.h"
#include "view/entry/ScoreMarking.h"
#include "view/ui/CVarnelView.h"

#include <utility>

namespace {

/// The row of the range operations for a row of the caret (the symbol row is 4 there).
int RangeRow(int row) {
    return row == CMainFrame_t::kSymbolRow ? marking::kSymbolRow : row;
}

} // namespace

bool CVarnelView::OnEditCommand(int id) {
    switch (id) {
    case cmd::kSelectAll:
        OnBearbeitenAlles();
        return true;
    case cmd::kCut:
        OnBearbeitenAusschneiden();
        return true;
    case cmd::kCopy:
        OnBearbeitenKopieren();
        return true;
    case cmd::kPaste:
        OnBearbeitenEinfuegen();
        return true;
    case cmd::kDelete:
        OnBearbeitenLoeschen();
        return true;
    case cmd::kUndo:
        OnBearbeitenRckgngig();
        return true;
    case cmd::kRedo:
        OnBearbeitenRedo();
        return true;
    case cmd::kJustifyPlaceholders:
        OnBearbeitenPlatzhalter();
        return true;
    case cmd::kJustify:
        OnPlatzhalterRand();
        return true;
    default:
        return false;
    }
}

bool CVarnelView::OnUpdateEditCommand(int id, CommandState& state) {
    switch (id) {
    case cmd::kUndo: {
        const int code = doc_.GetLastActionCode();
        state.enabled = code != 0;
        state.text = code == 0 ? std::string("Undo")
                               : CVarnelDoc::GetUndoText(code) + MenuKeyText("Ctrl+Z").toStdString();
        return true;
    }
    case cmd::kRedo:
        state.enabled = doc_.CanRedo();
        return true;
    case cmd::kPaste:
        state.enabled = GetNoteClipboard().HoldsSomething();
        return true;
    case cmd::kSelectAll:
    case cmd::kCut:
    case cmd::kCopy:
    case cmd::kDelete:
    case cmd::kJustifyPlaceholders:
    case cmd::kJustify:
        return true;
    default:
        return false;
    }
}

void CVarnelView::OnBearbeitenAlles() {
    ClearMarking();
    marking_ = marking::SelectAllMarking(doc_);
    RepaintScore();
}

bool CVarnelView::CopyMarking() {
    int first = -1;
    int last = -1;
    marking::MarkingToVoiceRange(marking_.mask, first, last);
    doc_.CopyRange(first, last, marking_.startSystem, marking_.startX, marking_.endSystem, marking_.endX);
    return first >= 0 && last >= 0;
}

void CVarnelView::OnBearbeitenAusschneiden() {
    // A cut without rows, and a refused one, leave the clipboard as it was.
    NoteClipboard before;
    std::swap(before, GetNoteClipboard());
    const bool copied = CopyMarking();
    if (!DeleteMarkedRange() || !copied) {
        std::swap(before, GetNoteClipboard());
    }
}

void CVarnelView::OnBearbeitenKopieren() {
    CopyMarking();
    ClearMarking();
    UpdateAfterEdit();
}

void CVarnelView::OnBearbeitenEinfuegen() {
    const int voice = frame_->GetInputVoice();
    if (!entry::IsVoice(voice) && voice != CMainFrame_t::kSymbolRow) {
        return;
    }
    int system = 0;
    int x = 0;
    doc_.GetNoteLayout(voice, cursorIndex_, system, x);
    if (system < 0 || x < 0) {
        return;
    }
    // Only a paste of the four voices moves the bar lines along with what it inserts.
    if (EditWithinFinalBarLine([&] {
            // One undo step: the paste, and the trimming of the empty symbols that the onsets of an
            // earlier cut added and that now stand behind the last chord (each would take a
            // snapshot of its own).
            const BusyMark step(doc_, CVarnelDoc::kUndoInsert);
            doc_.PasteRange(RangeRow(voice), system, x);
            doc_.TrimFunktionen(true);
        })) {
        UpdateAfterEdit();
    }
}

void CVarnelView::OnBearbeitenLoeschen() {
    if (doc_.IsPlaying() || frame_->GetEinspielen().state != EinspielenState::kIdle) {
        return;
    }
    if (HasMarking()) {
        DeleteMarkedRange();
        return;
    }
    ClearMarking();
    const int voice = frame_->GetInputVoice();
    if (entry::IsVoice(voice)) {
        // Nothing stands at the end of a voice: then the command only repaints.
        DeleteNoteAndTrim(voice, cursorIndex_);
        PlaceCaret(1);
    } else if (voice == CMainFrame_t::kSymbolRow) {
        if (cursorIndex_ >= 0 && cursorIndex_ < doc_.GetFunktionCount()) {
            doc_.DeleteFunktion(cursorIndex_);
        }
        PlaceCaret(1);
    }
}

bool CVarnelView::DeleteMarkedRange() {
    int first = -1;
    int last = -1;
    marking::MarkingToVoiceRange(marking_.mask, first, last);
    const ScoreMarking m = marking_;
    if (!doc_.WouldDeleteRange(first, last, m.startSystem, m.startX, m.endSystem, m.endX)) {
        ClearMarking();
        UpdateAfterEdit();
        return true;
    }
    // The caret's row loses the marked elements: the caret stands at the gap they leave, where a paste
    // at once puts them back.
    const int caretRow = RangeRow(frame_->GetInputVoice());
    const int gap = caretRow < first || caretRow > last ? cursorIndex_
                    : caretRow == marking::kSymbolRow
                        ? doc_.FindFunktionAtPosition(m.startSystem, m.startX, 0)
                        : doc_.FindNoteAtLayout(caretRow, m.startSystem, m.startX, 0);
    // A deletion shortens the voices, unless it breaks up a triplet whose other notes get back their
    // written lengths, or leaves a voice longer than the bar lines it moves earlier.
    const bool deleted = EditWithinFinalBarLine([&] {
        // One undo step: the snapshot the range deletion takes, and the trimming of the symbols it
        // leaves over (each of which would take a snapshot of its own) under the same busy mark.
        const BusyMark step(doc_, CVarnelDoc::kUndoCut);
        doc_.DeleteRange(first, last, m.startSystem, m.startX, m.endSystem, m.endX);
        UpdateAfterEdit();
        doc_.TrimFunktionen(true);
    });
    if (deleted) {
        ClearMarking();
        cursorIndex_ = gap;
        UpdateAfterEdit();
        PlaceCaret(-9);
    }
    return deleted;
}

void CVarnelView::ScaleMarkedDurations(int direction) {
    int first = -1;
    int last = -1;
    if (!marking::MarkingToVoiceRange(marking_.mask, first, last)) {
        return;
    }
    const int lastRow = last == marking::kSymbolRow ? CVarnelDoc::kSymbolRowSearchVoice : last;
    const int e = doc_.FindNoteAtLayout(lastRow, marking_.endSystem, marking_.endX, 2);
    const ScoreMarking& m = marking_;
    if (!EditWithinFinalBarLine([&] {
            doc_.ScaleDurations(first, last, m.startSystem, m.startX, m.endSystem, m.endX, direction);
        })) {
        return;
    }
    UpdateAfterEdit();
    // The marking ends where its last element now ends.
    doc_.GetNoteLayout(lastRow, e + 1, marking_.endSystem, marking_.endX);
    marking_.endX -= 6;
    UpdateAfterEdit();
    PlaceCaret(-9);
}

void CVarnelView::OnBearbeitenRckgngig() {
    doc_.Undo();
}

void CVarnelView::OnBearbeitenRedo() {
    doc_.Redo();
}

void CVarnelView::OnBearbeitenPlatzhalter() {
    doc_.AutoSpaces(this);
    PlaceCaret(-9);
}

void CVarnelView::OnPlatzhalterRand() {
    doc_.AutoSpaces(this);
    PlaceCaret(-9);
}
