// The score view's pointer: entry and deletion by click, the plain click and its drag marking, bar
// lines by click, the hover mark, the cursor shapes, focus and the coordinate conversions.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "view/entry/NoteEntryRules.h"
#include "view/entry/ScoreGeometry.h"
#include "view/entry/ScoreMarking.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/EntryCursors.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace {

/// A drag shows its region once the pointer left the start by more than this (or the system), and
/// makes a marking when released further than the second.
constexpr int kDragFeedbackDistance = 4;
// With a press at x 100, the pointer at 105 already shows the region (5 > 4), but a release there
// marks nothing. It takes 107, or another system, to make a marking.
constexpr int kDragMarkingDistance = 6;
/// The title page opens by a double click this high on the first page column.
constexpr int kTitleHeight = 40;
/// The translucent brush of the keyboard highlight: ARGB (40, 0, 0, 128).
const QColor kKeyboardHighlight(0, 0, 128, 40);

} // namespace

void CVarnelView::InitInputHandling() {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt reports moves only while a button is down, and neither the hover mark
    // nor the cursor shape could follow a free pointer.
    viewport()->setMouseTracking(true);
}

// ---- coordinates ----

QPoint CVarnelView::DocToDevice(QPoint point) const {
    // The result still counts from the top left of the whole score. Whoever paints with it must
    // subtract the scroll position, as PaintInputOverlays does.
    return {ToWindow(point.x()), ToWindow(point.y())};
}

QRect CVarnelView::DocToDeviceRect(const QRect& rect) const {
    const QPoint topLeft = DocToDevice(rect.topLeft());
    // The far corner is x plus width, not QRect::bottomRight(), which lies one unit short. For x
    // 10 and width 20 the edge converted is 30, so bands that touch in the document also touch on
    // the screen at every zoom.
    const QPoint bottomRight = DocToDevice(QPoint(rect.x() + rect.width(), rect.y() + rect.height()));
    return {topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())};
}

// The point must already include the scroll position, since only the zoom is undone here.
QPoint CVarnelView::DeviceToDoc(QPoint point) const {
    return {ToDocument(point.x()), ToDocument(point.y())};
}

// Takes a point in viewport pixels. The scroll position is in pixels too, so it is added before
// the zoom is undone, and the system and staff distances of the document then split the result
// into a system and a place in it.
geometry::LayoutPoint CVarnelView::PointToLayout(QPoint client) const {
    const QPoint doc = DeviceToDoc(client + GetScrollPosition());
    return geometry::PointToLayout(doc.x(), doc.y(), doc_.GetSystemDistance(), doc_.GetStaffDistance());
}

int CVarnelView::StaffPositionFromY(int y, bool lowerStaff) const {
    return geometry::StaffPositionFromY(y, lowerStaff, doc_.GetStaffDistance());
}

geometry::NearestNote CVarnelView::FindNearestNote(int y, int system, int x) const {
    return geometry::FindNearestNote(doc_, y, system, x);
}

void CVarnelView::UpdateToolTips() {
    noteTip_.UpdateTools();
    symbolTip_.UpdateTools();
}

// Asks the main frame and not this view's document, so playback of another document blocks the
// mouse here as well.
bool CVarnelView::IsAnyDocumentPlaying() const {
    return frame_->GetPlayingDocument() != nullptr;
}

// ---- the left button ----

void CVarnelView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CCachedScrollView::mousePressEvent(event);
        return;
    }
    event->accept();
    // The press ends before a drag start is stored, so moves and the release that follow find no
    // drag to continue.
    if (IsAnyDocumentPlaying()) {
        return;
    }
    const geometry::LayoutPoint point = PointToLayout(event->position().toPoint());
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int voice = frame_->GetInputVoice();
    const int value = frame_->GetNoteValue();
    const bool valueChosen = entry::IsNoteValue(value) || entry::IsRestValue(value);
    const bool placeholder = frame_->IsPlaceholderMode();
    const bool barLine = frame_->GetBarLineKind() != CMainFrame_t::kNoBarLine;
    // A voice may be entered at most one system past its last line: with a last line of 2, a click
    // in system 3 passes (3 - 1 <= 2) and one in system 4 does not. A click that fails here with a
    // note or rest value chosen does not become a plain click, because the next branch asks for no
    // value.
    if (entry::IsVoice(voice) && (valueChosen || placeholder) && point.x >= geometry::kEntryLeft &&
        point.x <= geometry::kEntryRight && point.system <= lastSystem_ &&
        point.system - 1 <= doc_.GetVoiceLastLine(voice)) {
        EntryByClick(point, shift);
    } else if (!valueChosen && !barLine && !placeholder && frame_->GetVolta() == 0) {
        PlainClick(point);
    } else if (barLine) {
        BarLineClick(point);
    }
    SetEntryCursorShape();
}

// Deletes with Shift, otherwise enters a place-holder, a note or a rest, in that order of choice.
// The caller has made sure that the row is a voice and that a value or the place-holder mode is
// chosen.
void CVarnelView::EntryByClick(const geometry::LayoutPoint& point, bool shift) {
    const int voice = frame_->GetInputVoice();
    const int value = frame_->GetNoteValue();
    int length = entry::NoteValueLength(value);
    if (frame_->IsDotted()) {
        // The dot adds half the length, so 8 becomes 12, and the room check, the insertion and the
        // dotted pair below all work with the lengthened value.
        length += length / 2;
        frame_->SetDotted(false);
    }
    if (!geometry::IsInStaffOfVoice(point.y, voice, doc_.GetStaffDistance())) {
        return;
    }
    const int count = doc_.GetNotePauseCount(voice);
    const int index = doc_.FindNoteAtLayout(voice, point.system, point.x, 0);
    bool noteEntered = false;
    int used = index;
    if (shift) {
        // Deletion searches with mode 1, as the plain click does, while the index for insertion
        // came from mode 0. The two can differ for the same point, so the search is repeated.
        used = doc_.FindNoteAtLayout(voice, point.system, point.x, 1);
        if (!DeleteNoteAndTrim(voice, used)) {
            return;
        }
    } else if (frame_->IsPlaceholderMode()) {
        ClearMarking();
        doc_.InsertPlaceholder(voice, index);
    } else if (!RoomBeforeFinalBarLine(voice, length)) {
        // The marking is cleared only after this check, so a refused note or rest leaves marking
        // and cursor as they were.
        return;
    } else if (entry::IsNoteValue(value)) {
        // Voices 2 and 3, tenor and bass, are written in the lower staff, so the same height gives
        // another line for them.
        const int line = StaffPositionFromY(point.y, voice >= 2);
        ClearMarking();
        doc_.InsertNote(voice, index, 0, frame_->GetAccidental(), line, length, frame_->GetFermata(),
                        frame_->GetVolta());
        // The element count shows whether the document took the note.
        noteEntered = doc_.GetNotePauseCount(voice) > count;
        if (noteEntered) {
            // The pending signs serve one note. They are reset only when it was entered, so after
            // a refused insertion they still wait for the next click.
            frame_->SetAccidental(0);
            frame_->SetDotted(false);
            frame_->SetFermata(false);
            frame_->SetVolta(0);
            AdvanceDottedPair(length);
        }
    } else {
        ClearMarking();
        doc_.InsertRest(voice, index, length);
    }
    if (!shift && doc_.GetNotePauseCount(voice) == count) {
        // The voice is full: the cursor stays.
        PlaceCaret(0);
        return;
    }
    cursorIndex_ = used;
    PlaceCaret(1);
    // Rests, place-holders and deletions leave noteEntered false and are not previewed.
    if (noteEntered) {
        PreviewEnteredNote(voice, used);
    }
}

// Moves the cursor to the clicked place, drops the marking and stores the point where a drag may
// begin. Whether it becomes a marking is decided in mouseReleaseEvent.
void CVarnelView::PlainClick(const geometry::LayoutPoint& point) {
    const int row = geometry::RowOfClick(point.y, doc_.GetStaffDistance());
    // The row becomes current without sending its instrument.
    frame_->SetInputVoice(row);
    if (row != 0) {
        frame_->SetFermata(false);
        frame_->SetVolta(0);
    }
    cursorIndex_ = doc_.FindNoteAtLayout(row, point.system, point.x, 1);
    PlaceCaret(-9);
    // Read before the marking is cleared, since afterwards nothing would tell that an old one must
    // be wiped from the score.
    const bool shown = HasMarking();
    ClearMarking();
    input_.dragStart = DragPoint{point.system, point.x, point.y};
    // An unset last point means that no region is shown yet; UpdateDrag sets it once the pointer
    // is far enough away.
    input_.dragLast = DragPoint{};
    if (shown) {
        RepaintScore();
    }
}

void CVarnelView::BarLineClick(const geometry::LayoutPoint& point) {
    ClearMarking();
    const int time = doc_.GetTimeAtLayout(point.system, point.x);
    // Time 0 is the opening of the piece, where no bar line is inserted. The caret is still placed
    // anew below.
    if (time > 0) {
        doc_.InsertTaktstrich(static_cast<unsigned int>(time), frame_->GetBarLineKind(), true);
    }
    UpdateAfterEdit();
    // The flag is held only around this placement, so that the score does not scroll away under
    // the pointer, as in focusInEvent.
    SetCaretPlacementFlag(true);
    PlaceCaret(-9);
    SetCaretPlacementFlag(false);
}

void CVarnelView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CCachedScrollView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const DragPoint start = input_.dragStart;
    // The modes are read again at the release, because a key may have chosen a value, a bar line
    // or the place-holder during the drag. Such a drag makes no marking.
    const bool plainMode = frame_->GetNoteValue() == CMainFrame_t::kNoValue &&
                           frame_->GetBarLineKind() == CMainFrame_t::kNoBarLine &&
                           !frame_->IsPlaceholderMode();
    input_.dragStart = DragPoint{};
    // Noted before the reset: a region on the screen must be wiped even if the release makes no
    // marking.
    const bool showedRegion = input_.dragLast.IsSet();
    input_.dragLast = DragPoint{};
    if (!IsAnyDocumentPlaying() && plainMode && start.IsSet()) {
        const geometry::LayoutPoint point = PointToLayout(event->position().toPoint());
        if (point.system != start.system || std::abs(point.x - start.x) > kDragMarkingDistance) {
            marking_ = marking::ComputeMarkedRange(doc_, start.system, point.system, start.x, point.x,
                                                   start.y, point.y);
            // The keyboard state and the anchor go back to their idle values, so that a marking
            // made by the mouse does not carry on one begun with the keys.
            input_.keyboardState = 0;
            SetAnchor(-1, -1);
            RepaintScore();
        }
    }
    if (showedRegion) {
        viewport()->update();
    }
}

void CVarnelView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is only a double click, as the platform's messages have it.
    event->accept();
    if (event->button() != Qt::LeftButton || IsAnyDocumentPlaying()) {
        return;
    }
    const QPoint doc = DeviceToDoc(event->position().toPoint() + GetScrollPosition());
    // The integer division gives 0 for x from 0 to kPageWidth - 1, which is the first page column.
    // Both limits are in document units, so the zoom does not change the area.
    if (doc.x() / geometry::kPageWidth == 0 && doc.y() < kTitleHeight) {
        OnTitleDoubleClick();
    }
}

void CVarnelView::OnTitleDoubleClick() {
    OnDokuTitel();
}

// ---- moves, the hover mark and the drag region ----

void CVarnelView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    SetEntryCursorShape();
    if (input_.trackMouseLeave) {
        // Qt reports every leave; the first move only starts the watch, as the platform's does.
        input_.trackMouseLeave = false;
        return;
    }
    const QPoint client = event->position().toPoint();
    // An x of -1 stands for no hover mark. The old mark goes first on each tracked move, so a
    // pointer with no place for a mark leaves none behind.
    if (input_.hover.x() != -1) {
        input_.hover.setX(-1);
        viewport()->update();
    }
    if (!entry::IsNoteValue(frame_->GetNoteValue())) {
        UpdateDrag(client);
        return;
    }
    UpdateHoverMark(client);
}

void CVarnelView::UpdateDrag(QPoint client) {
    if (!input_.dragStart.IsSet()) {
        return;
    }
    const geometry::LayoutPoint point = PointToLayout(client);
    const DragPoint& start = input_.dragStart;
    // The region before and after the move is compared as a marked range, not as pixels. Moves
    // that leave the same elements marked cost no repaint.
    const ScoreMarking before = GetDragRegion();
    if (point.system != start.system || std::abs(point.x - start.x) > kDragFeedbackDistance) {
        input_.dragLast = DragPoint{point.system, point.x, point.y};
    } else {
        // Back near the start the region disappears: from x 100 it is gone at 104 and returns at
        // 105.
        input_.dragLast = DragPoint{};
    }
    if (GetDragRegion() != before) {
        viewport()->update();
    }
}

// Computed from the two drag points at each call and stored nowhere. It is empty until both are
// set.
ScoreMarking CVarnelView::GetDragRegion() const {
    const DragPoint& start = input_.dragStart;
    const DragPoint& last = input_.dragLast;
    if (!start.IsSet() || !last.IsSet()) {
        return {};
    }
    return marking::ComputeMarkedRange(doc_, start.system, last.system, start.x, last.x, start.y, last.y);
}

void CVarnelView::UpdateHoverMark(QPoint client) {
    const QPoint doc = DeviceToDoc(client + GetScrollPosition());
    const auto place = geometry::HoverMarkAt(doc.x(), doc.y(), doc_.GetSystemDistance(),
                                             doc_.GetStaffDistance(), lastSystem_);
    if (place) {
        input_.hover = QPoint(place->x, place->top);
        viewport()->update();
    }
}

void CVarnelView::OnMouseLeave() {
    if (input_.hover.x() != -1) {
        input_.hover.setX(-1);
        viewport()->update();
    }
    // Arms the watch again, so the first move after the pointer returns draws no mark and
    // continues no drag.
    input_.trackMouseLeave = true;
}

bool CVarnelView::IsKeyboardHighlightShown() const {
    return input_.highlightShown && !IsDrawn();
}

void CVarnelView::PaintInputOverlays(QPainter& painter) {
    const ScoreMarking region = GetDragRegion();
    const bool highlight = IsKeyboardHighlightShown();
    if (input_.hover.x() == -1 && !marking::HasMarking(region) && !highlight) {
        return;
    }
    painter.save();
    const QPoint scroll = GetScrollPosition();
    const auto bandRect = [&](const marking::Band& band) {
        return DocToDeviceRect(QRect(band.left, band.top, band.right - band.left, band.bottom - band.top))
            .translated(-scroll);
    };
    // The highlight needs ordinary translucent blending and therefore comes before the change of
    // composition mode.
    if (highlight) {
        for (const marking::Band& band : marking::MarkingBands(doc_, marking_)) {
            painter.fillRect(bandRect(band), kKeyboardHighlight);
        }
    }
    // The drag region and the hover mark are drawn inverting, over the score without hiding it.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    // White in difference mode turns each colour channel c into 255 - c: black notes become white
    // and white paper black.
    for (const marking::Band& band : marking::MarkingBands(doc_, region)) {
        painter.fillRect(bandRect(band), Qt::white);
    }
    if (input_.hover.x() != -1) {
        painter.setPen(QPen(Qt::white, std::max(1, zoom_ / 100)));
        for (int k = 0; k < 5; ++k) {
            const int y = input_.hover.y() + 6 * k;
            painter.drawLine(DocToDevice(QPoint(input_.hover.x() - 5, y)) - scroll,
                             DocToDevice(QPoint(input_.hover.x() + 6, y)) - scroll);
        }
    }
    // Without this the caller's painter would stay in difference mode and invert what is drawn
    // next.
    painter.restore();
}

// ---- cursor shapes and focus ----

int CVarnelView::GetEntryCursorIndex() const {
    const int value = frame_->GetNoteValue();
    const int voice = frame_->GetInputVoice();
    if (entry::IsNoteValue(value) || entry::IsRestValue(value)) {
        if (!entry::IsVoice(voice) || input_.contextMenuOpen) {
            return EntryCursors::kArrow;
        }
        // Stem-down shapes for the alto and bass; rests follow the stem-down notes.
        const bool stemDown = voice == 1 || voice == 3;
        // A note value is itself the index of the stem-up shape and the stem-down shape lies 5
        // further: value 2 gives 2 in voice 0 and 7 in voice 1. Rests add 5 in each voice.
        return entry::IsRestValue(value) ? value + 5 : value + (stemDown ? 5 : 0);
    }
    const int kind = frame_->GetBarLineKind();
    if (kind != CMainFrame_t::kNoBarLine) {
        if (input_.contextMenuOpen) {
            return EntryCursors::kArrow;
        }
        // The plain kind 0 has a shape of its own and the others follow in a row from kind 1, so
        // kind 3 is kFirstBarLineKind + 2.
        return kind == 0 ? EntryCursors::kBarLine : EntryCursors::kFirstBarLineKind + kind - 1;
    }
    if (frame_->IsPlaceholderMode()) {
        return EntryCursors::kPlaceholder;
    }
    return -1;
}

void CVarnelView::SetEntryCursorShape() {
    const int index = GetEntryCursorIndex();
    const EntryCursors* cursors = GetEntryCursors();
    // With no entry mode, or before any cursors exist, the viewport falls back to the inherited
    // cursor.
    if (index < 0 || cursors == nullptr) {
        viewport()->unsetCursor();
    } else {
        viewport()->setCursor(cursors->At(index));
    }
}

void CVarnelView::focusInEvent(QFocusEvent* event) {
    CCachedScrollView::focusInEvent(event);
    frame_->SetZoomText(zoom_);
    CreateSolidCaret();
    caret_.Show();
    // A click gives the focus before it lands: the score must not scroll away under the pointer.
    const bool byPointer = event->reason() == Qt::MouseFocusReason;
    const bool wasSet = GetCaretPlacementFlag();
    // A flag that was already set stays set even when the focus came by key, and the old state
    // returns after the placement.
    SetCaretPlacementFlag(wasSet || byPointer);
    PlaceCaret(-9);
    SetCaretPlacementFlag(wasSet);
    input_.focus = true;
}

// The caret lives only while the view has the focus; focusInEvent creates it again. The held
// letters are forgotten too, otherwise Q would go on counting as Shift after a release that went
// to another window.
void CVarnelView::focusOutEvent(QFocusEvent* event) {
    CCachedScrollView::focusOutEvent(event);
    caret_.Hide();
    caret_.Destroy();
    input_.focus = false;
    // Keys released elsewhere are never seen here.
    input_.qDown = false;
    input_.oDown = false;
    input_.pDown = false;
}
