// The score view's cursor keys and the keyboard marking that Shift with them draws.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "view/entry/CursorWalk.h"
#include "view/entry/NoteEntryRules.h"
#include "view/entry/ScoreMarking.h"
#include "view/ui/CVarnelView.h"

#include <algorithm>

namespace {

// Moves the caret's index through a voice or the symbol row and keeps the Shift marking in step
// with it. A key handler calls BeginCursorMove while cursorIndex_ still holds the old place,
// changes the index, places the caret and then calls EndCursorMove. The first call sets the anchor
// or takes the old highlight away, the second marks from the anchor to the new place. Both work
// through input_.keyboardState: 1 while a keyboard marking grows, -1 once a move without Shift has
// ended it, 0 when there is none.
constexpr int kSymbolRow = CMainFrame_t::kSymbolRow;

// The count is also a valid caret index: it stands behind the last element, where the right key
// stops.
int RowCount(const CVarnelDoc& doc, int voice) {
    return voice == kSymbolRow ? doc.GetFunktionCount() : doc.GetNotePauseCount(voice);
}

} // namespace

// ---- the cursor keys ----

void CVarnelView::CursorRight(int voice) {
    if (!entry::IsVoiceOrSymbolRow(voice)) {
        return;
    }
    BeginCursorMove();
    const int count = RowCount(doc_, voice);
    if (input_.alt) {
        // Two systems make a page.
        JumpToSystem(voice, 2);
    } else if (input_.ctrl) {
        JumpToBarLine(voice, true);
    } else if (voice == kSymbolRow || frame_->ArePlaceholdersShown()) {
        cursorIndex_ = std::min(cursorIndex_ + 1, count);
    } else {
        // The search starts one past the caret, but not below 0, and the result is capped at the
        // end of the row.
        cursorIndex_ = std::min(doc_.NextSoundingIndex(voice, std::max(cursorIndex_ + 1, 0)), count);
    }
    PlaceCaret(-9);
    EndCursorMove();
}

void CVarnelView::CursorLeft(int voice) {
    if (!entry::IsVoiceOrSymbolRow(voice)) {
        return;
    }
    BeginCursorMove();
    if (input_.alt) {
        JumpToSystem(voice, -2);
    } else if (input_.ctrl) {
        JumpToBarLine(voice, false);
    } else if (cursorIndex_ > 0) {
        // Only the plain step needs an index above 0; the Alt and Ctrl jumps handle the start of
        // the score themselves.
        if (voice == kSymbolRow || frame_->ArePlaceholdersShown()) {
            --cursorIndex_;
        } else {
            // The index is first capped to the row's count, and a search that finds nothing
            // earlier (a negative result) becomes 0.
            cursorIndex_ =
                std::max(doc_.PrevSoundingIndex(voice, std::min(cursorIndex_, RowCount(doc_, voice))), 0);
        }
    }
    PlaceCaret(-9);
    EndCursorMove();
}

void CVarnelView::CursorUp(int voice) {
    CursorUpOrDown(voice, true);
}

void CVarnelView::CursorDown(int voice) {
    CursorUpOrDown(voice, false);
}

void CVarnelView::CursorUpOrDown(int voice, bool up) {
    // With O or P held the key changes the pitch instead; returning before BeginCursorMove leaves
    // the caret and the marking state out of it.
    if (input_.oHeld || input_.pHeld) {
        ChangePitchAtCaret(up);
        return;
    }
    if (!entry::IsVoiceOrSymbolRow(voice)) {
        return;
    }
    BeginCursorMove();
    if (input_.alt || input_.ctrl) {
        JumpToSystem(voice, up ? -1 : 1);
    } else if (const auto target = entry::WalkRows(doc_, voice, cursorIndex_, up, lastSystem_)) {
        // Without a target row the caret keeps its index, yet the closing calls below still run to
        // match BeginCursorMove.
        MoveCursorToVoice(target->row, target->system, target->x);
    }
    PlaceCaret(-9);
    EndCursorMove();
}

// Keeps the x position while changing the system. From system 1 a jump of -2 gives -1, which
// becomes system 0 at x 0, the start; from system 3 it gives system 1 at the same x.
void CVarnelView::JumpToSystem(int voice, int systems) {
    int system = 0;
    int x = 0;
    doc_.GetNoteLayout(voice, cursorIndex_, system, x);
    system += systems;
    if (system < 0) {
        system = 0;
        x = 0;
    }
    cursorIndex_ = doc_.FindNoteAtLayout(voice, system, x, 1);
}

void CVarnelView::JumpToBarLine(int voice, bool forward) {
    int system = 0;
    int x = 0;
    doc_.GetNoteLayout(voice, cursorIndex_, system, x);
    // Below, b serves as the bar line ahead of the caret and b - 1 as the one behind it.
    const int b = doc_.FindTaktstrichAtLayout(system, x, 0);
    const int count = doc_.GetTaktstrichCount();
    const auto firstAfterBarLine = [&](int i) {
        int barSystem = 0;
        int barX = 0;
        doc_.GetTaktstrichLayout(i, barSystem, barX);
        return doc_.FindNoteAtLayout(voice, barSystem, barX, 0);
    };
    if (forward) {
        cursorIndex_ = b >= 0 && b < count ? firstAfterBarLine(b) : RowCount(doc_, voice);
        return;
    }
    if (b < 1) {
        cursorIndex_ = 0;
        return;
    }
    const int index = firstAfterBarLine(b - 1);
    if (index != cursorIndex_) {
        cursorIndex_ = index;
    } else {
        cursorIndex_ = b < 2 ? 0 : firstAfterBarLine(b - 2);
    }
}

// ---- the marking ----

void CVarnelView::ClearMarking() {
    // Resets the data only; callers repaint themselves.
    marking_ = ScoreMarking{};
    input_.keyboardState = 0;
    input_.anchorRow = -1;
    input_.anchorIndex = -1;
    input_.dragStart = DragPoint{};
    input_.dragLast = DragPoint{};
    input_.highlightShown = false;
}

bool CVarnelView::HasMarking() const {
    return marking::HasMarking(marking_);
}

void CVarnelView::BeginCursorMove() {
    const int voice = frame_->GetInputVoice();
    if (!input_.shift || !entry::IsVoiceOrSymbolRow(voice)) {
        return;
    }
    if (input_.keyboardState < 1 || input_.anchorRow == -1) {
        input_.highlightShown = false;
        // State -1 means the marking left over was ended by a plain move: it is not extended but
        // dropped, and a new one starts at the caret.
        if (!HasMarking() || input_.keyboardState == -1) {
            SetAnchor(voice, cursorIndex_);
            if (input_.keyboardState == -1) {
                ResetSelection();
                RepaintScore();
            }
        } else {
            // A marking made otherwise is taken over: its anchor is the element at its far end.
            const int row = marking::KeyboardAnchorRow(marking_.mask, voice);
            int system = 0;
            int x = 0;
            doc_.GetNoteLayout(voice, cursorIndex_, system, x);
            // Pairs compare the system first and x only within the same system: (1, 500) lies
            // before (2, 10).
            const bool startsBefore =
                std::make_pair(marking_.startSystem, marking_.startX) < std::make_pair(system, x);
            // The offsets move the searched position inwards from the marking's edges, 3 from its
            // start or 12 from its end.
            const int index = startsBefore
                                  ? doc_.FindNoteAtLayout(row, marking_.startSystem, marking_.startX + 3, 1)
                                  : doc_.FindNoteAtLayout(row, marking_.endSystem, marking_.endX - 12, 1);
            SetAnchor(row, index);
            ResetSelection();
            RepaintScore();
        }
        input_.keyboardState = 1;
        return;
    }
    // A marking is already growing: its highlight is taken away before the caret moves, and
    // EndCursorMove shows the new one.
    if (!IsDrawn()) {
        Invert2(voice, cursorIndex_, true);
    } else {
        // The score was drawn again since (showing the marking itself): the marking goes.
        input_.highlightShown = false;
        ResetSelection();
        RepaintScore();
    }
}

void CVarnelView::EndCursorMove() {
    const int voice = frame_->GetInputVoice();
    if (input_.shift && entry::IsVoiceOrSymbolRow(voice) && input_.keyboardState == 1) {
        Invert2(voice, cursorIndex_, false);
        ClearDrawnMark();
    } else if (!input_.shift && input_.keyboardState != 0) {
        // marking_ itself stays, so edit commands can still use it; only its growth by Shift ends.
        // State 0 is left alone, so that a marking made otherwise can still be taken over.
        input_.keyboardState = -1;
    }
}

void CVarnelView::Invert2(int row, int index, bool erase) {
    // The highlight is an overlay painted over the kept picture of the score (PaintInputOverlays), never
    // into it: showing or removing it repaints no score, and the pixels under it need no saving because
    // the kept picture is never changed by it. Once the score is drawn again (IsDrawn) the picture shows
    // the marking itself and the next Shift move starts afresh.
    if (!erase) {
        // Computed afresh from the fixed anchor each time, so moving back towards the anchor
        // shrinks the marking. When erasing, row and index are not used and marking_ stays as it
        // is.
        marking_ = marking::KeyboardMarking(doc_, input_.anchorRow, input_.anchorIndex, row, index);
    }
    input_.highlightShown = !erase && HasMarking();
    viewport()->update();
}
