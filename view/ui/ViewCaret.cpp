// The score view's caret and cursor, and its repaints after edits.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/CaretPlacement.h"
#include "view/ui/ScrollLockIndicator.h"

#include <algorithm>

namespace {

/// Where the caret goes while no voice is edited: outside the window.
constexpr QPoint kCaretOutOfSight(-10, -10);
/// The widest horizontal scroll step: one score page.
constexpr int kMaxHorizontalStep = 529;

/// The scroll position on one axis after whole steps that bring `point` into [scroll, scroll + client):
/// not below 0 and not beyond `total` − `client`.
int StepInto(long long point, int scroll, int client, int step, int total) {
    // The arithmetic runs in 64 bits so that sums such as scroll plus client cannot overflow an
    // int.
    const long long p = point;
    const long long s = scroll;
    if (p < s) {
        // The gap is rounded up to whole steps: with scroll 100, point 30 and step 50, the gap of
        // 70 takes two steps and lands on 0.
        return static_cast<int>(std::max(0LL, s - (s - p + step - 1) / step * step));
    }
    if (p >= s + client) {
        // Never below the current scroll, so a point beyond the end of the score cannot make the
        // view jump backwards.
        const long long highest = std::max(s, static_cast<long long>(total) - client);
        // A point exactly at scroll + client is already outside, hence the extra step: scroll 0,
        // client 100, step 98 and point 250 give two steps, 196, and the window then shows 196 to
        // 295.
        return static_cast<int>(std::min(highest, s + ((p - s - client) / step + 1) * step));
    }
    return scroll;
}

bool IsVoiceOrSymbolRow(int voice) {
    return (voice >= 0 && voice < CVarnelDoc::kVoiceCount) || voice == CMainFrame_t::kSymbolRow;
}

} // namespace

void CVarnelView::CreateSolidCaret() {
    caret_.Create(CaretSizeAt(zoom_));
}

// A positive `repaint` runs the update after an edit, 0 only repaints, and a negative value just
// moves the caret. While caretPlacementFlag_ is set, both repainting and scrolling are skipped.
void CVarnelView::PlaceCaret(int repaint) {
    if (!caretPlacementFlag_) {
        if (repaint > 0) {
            UpdateAfterEdit();
        } else if (repaint == 0) {
            RepaintScore();
        }
        const bool playing = frame_->GetPlayingDocument() != nullptr;
        const CaretPoint point = ComputeCaretPoint(doc_, frame_->GetInputVoice(), cursorIndex_, playing);
        if (point.placed) {
            ScrollIntoView(ToWindow(point.x), ToWindow(point.y));
        }
    }
    // Comes after scrolling, because the caret's window position is taken relative to the scroll
    // position.
    PutCaretAtCursor();
}

void CVarnelView::PutCaretAtCursor() {
    const bool playing = frame_->GetPlayingDocument() != nullptr;
    const CaretPoint point = ComputeCaretPoint(doc_, frame_->GetInputVoice(), cursorIndex_, playing);
    caret_.SetPosition(point.placed ? QPoint(ToWindow(point.x), ToWindow(point.y)) - GetScrollPosition()
                                    : kCaretOutOfSight);
}

// Takes the edit path of PlaceCaret, so accidentals are reapplied and the score is redrawn even
// for a plain move.
void CVarnelView::SetCursorIndex(int index) {
    cursorIndex_ = index;
    PlaceCaret(1);
}

void CVarnelView::SetCursorToTime(int time) {
    const int voice = frame_->GetInputVoice();
    if (voice >= 0 && voice < CVarnelDoc::kVoiceCount) {
        SetCursorIndex(doc_.FindNoteStartingAt(voice, time));
    }
}

void CVarnelView::ChangeVoice(int voice) {
    if (voice < 0) {
        frame_->SetCurrentVoice(voice);
        PlaceCaret(-1);
        return;
    }
    if (!IsVoiceOrSymbolRow(voice)) {
        return;
    }
    int line = 0;
    int x = 0;
    const int current = frame_->GetInputVoice();
    if (IsVoiceOrSymbolRow(current)) {
        doc_.GetNoteLayout(current, cursorIndex_, line, x);
    }
    MoveCursorToVoice(voice, line, x);
}

void CVarnelView::MoveCursorToVoice(int voice, int line, int x) {
    if (!IsVoiceOrSymbolRow(voice)) {
        return;
    }
    // cursorIndex_ counts within one voice, so it must change together with the current voice.
    cursorIndex_ = doc_.FindNoteAtLayout(voice, line, x, 1);
    frame_->SetCurrentVoice(voice);
    if (voice != 0) {
        // Fermatas and voltas are entered in the soprano only.
        frame_->SetFermata(false);
        frame_->SetVolta(0);
    }
    PlaceCaret(-1);
}

void CVarnelView::UpdateAfterEdit() {
    doc_.ApplyAccidentals(0);
    caret_.Hide();
    UpdateNow();
    // Figured-bass symbols shown in another mode take their chords from the bass positions that the
    // first pass wrote.
    if (doc_.GetFunktionDisplayMode() != CVarnelDoc::kFiguredBass && doc_.HasGeneralbassFunktion()) {
        UpdateNow();
    }
    caret_.Show();
    input_.hover.setX(-1);
}

void CVarnelView::RepaintScore() {
    caret_.Hide();
    UpdateNow();
    caret_.Show();
    input_.hover.setX(-1);
}

void CVarnelView::ScrollIntoView(int x, int y) {
    if (scrollLock_->IsScrollLockOn()) {
        return;
    }
    const long long below = static_cast<long long>(y) + 5;
    const QSize client = GetClientSize();
    // Also keeps the steps below positive, since StepInto divides by them.
    if (client.width() <= 10 || client.height() <= 10) {
        return;
    }
    // A step narrower than the window keeps the point from being skipped over.
    const int stepX = std::min(client.width() - 2, kMaxHorizontalStep);
    const int stepY = std::max(1, std::min(client.height() - 2, PageHeight() / 2));
    const QPoint scroll = GetScrollPosition();
    const QSize total = GetTotalSize();
    const QPoint target(StepInto(x, scroll.x(), client.width(), stepX, total.width()),
                        StepInto(below, scroll.y(), client.height(), stepY, total.height()));
    if (target != scroll) {
        ScrollToPosition(target);
    }
}

void CVarnelView::EnsureVisible(int y, int x) {
    ScrollIntoView(x, y);
}
