// The score view's keys: the key table of note entry, the modifier flags, and what reaches the view.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/VirtualKeys.h"
#include "model/log/Log.h"
#include "view/entry/NoteEntryRules.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/KeyTranslator.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

/// The letter keys whose holding the view follows (Q counts as Shift, O and P change pitches).
void TrackLetterKey(ViewInputState& input, int key, bool down) {
    if (key == 'Q') {
        input.qDown = down;
    } else if (key == 'O') {
        input.oDown = down;
    } else if (key == 'P') {
        input.pDown = down;
    }
}

/// The keys the view answers with Alt held; Qt would give them to the menu bar first.
bool IsViewAltKey(int key) {
    return key == vk::kLeft || key == vk::kRight || key == vk::kUp || key == vk::kDown || key == '3' ||
           key == vk::kOem102;
}

} // namespace

// ---- what reaches the view ----

bool CVarnelView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsAltHeld(key->modifiers()) && IsViewAltKey(TranslateKeyEvent(*key).key)) {
            event->accept();
            return true;
        }
    }
    return CCachedScrollView::event(event);
}

bool CVarnelView::focusNextPrevChild(bool /*next*/) {
    // Tab belongs to the key table (beams), never to the focus chain.
    return false;
}

void CVarnelView::keyPressEvent(QKeyEvent* event) {
    const TranslatedKey key = TranslateKeyEvent(*event);
    TrackLetterKey(input_, key.key, true);
    Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key.signTyped) {
        // Shift only made the sign ('+' is Shift+= on a US keyboard): the plain accidental is meant.
        modifiers &= ~Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    OnKeyDown(key.key, std::max(event->count(), 1), key.flags, modifiers);
    event->accept();
}

void CVarnelView::keyReleaseEvent(QKeyEvent* event) {
    // The window system repeats a held key as release and press pairs; the key is still down.
    if (!event->isAutoRepeat()) {
        const TranslatedKey key = TranslateKeyEvent(*event);
        TrackLetterKey(input_, key.key, false);
        OnKeyUp(key.key, std::max(event->count(), 1), key.flags, event->modifiers());
    }
    event->accept();
}

// ---- key down and key up ----

void CVarnelView::RefreshKeyFlags(Qt::KeyboardModifiers modifiers) {
    const bool playingIn = frame_->GetEinspielen().state != EinspielenState::kIdle;
    input_.shift = modifiers.testFlag(Qt::ShiftModifier) || (input_.qDown && !playingIn);
    input_.alt = IsAltHeld(modifiers);
    input_.ctrl = modifiers.testFlag(Qt::ControlModifier) && !input_.alt;
    input_.oHeld = input_.oDown;
    input_.pHeld = input_.pDown;
}

void CVarnelView::OnKeyDown(int key, int repeatCount, int keyFlags, Qt::KeyboardModifiers modifiers) {
    if (doc_.IsPlaying()) {
        if (key == vk::kEscape) {
            doc_.RequestStopPlay();
        }
        return;
    }
    if (frame_->GetEinspielen().state == EinspielenState::kIdle) {
        RefreshKeyFlags(modifiers);
        HandleKey(key);
    }
    frame_->ProcessNoteKey(key, repeatCount, keyFlags, input_.shift, input_.alt);
    if (input_.hover.x() != -1 && !entry::IsNoteValue(frame_->GetNoteValue())) {
        input_.hover.setX(-1);
        viewport()->update();
    }
    SetEntryCursorShape();
}

void CVarnelView::OnKeyUp(int key, int repeatCount, int keyFlags, Qt::KeyboardModifiers modifiers) {
    RefreshKeyFlags(modifiers);
    LogPrintf("VNL", 3, "varnelView", 0, "Up: nChar:%i, Shift:%i", key, input_.shift ? 1 : 0);
    frame_->ProcessNoteKeyUp(key, repeatCount, keyFlags);
}

bool CVarnelView::HandleKey(int key) {
    return HandleInsertKey(key) || HandleEditKey(key);
}

// ---- the key table, in its order: the first row whose key (and Shift) fits takes the key ----

bool CVarnelView::HandleInsertKey(int key) {
    const int voice = frame_->GetInputVoice();
    const int value = frame_->GetNoteValue();
    const bool valueChosen = entry::IsNoteValue(value) || entry::IsRestValue(value);
    const bool shift = input_.shift;
    if (key == vk::kSpace) {
        if (entry::IsVoice(voice) && valueChosen) {
            InsertRestAtCursor(0);
        }
    } else if (key == 'T') {
        if (shift) {
            DeleteBarLineAtCaret();
        } else {
            InsertBarLineAtCaret();
        }
    } else if (key == 'L') {
        if (entry::IsVoice(voice)) {
            ClearMarking();
            cursorIndex_ = std::clamp(cursorIndex_, 0, doc_.GetNotePauseCount(voice));
            const int count = doc_.GetNotePauseCount(voice);
            doc_.InsertPlaceholder(voice, cursorIndex_);
            if (doc_.GetNotePauseCount(voice) > count) {
                ++cursorIndex_;
            }
            PlaceCaret(1);
        }
    } else if (key == vk::kTab) {
        if (entry::IsVoice(voice)) {
            const int before =
                doc_.PrevSoundingIndex(voice, std::min(cursorIndex_, doc_.GetNotePauseCount(voice)));
            if (before >= 0) {
                const bool beam = doc_.GetBeam(voice, before);
                doc_.ToggleBeam(voice, before);
                // The beam changes in place, without a snapshot: the document must still ask to be saved.
                if (doc_.GetBeam(voice, before) != beam) {
                    doc_.SetModifiedFlag(true);
                }
            }
            PlaceCaret(1);
        }
    } else if (key == vk::kBack) {
        if (cursorIndex_ > 0) {
            ClearMarking();
            if (entry::IsVoice(voice)) {
                --cursorIndex_;
                if (!DeleteNoteAndTrim(voice, cursorIndex_)) {
                    ++cursorIndex_;
                }
                PlaceCaret(1);
            } else if (voice == CMainFrame_t::kSymbolRow) {
                --cursorIndex_;
                if (cursorIndex_ < doc_.GetFunktionCount()) {
                    doc_.DeleteFunktion(cursorIndex_);
                }
                PlaceCaret(1);
            }
        }
    } else if (key == vk::kInsert) {
        if (voice == CMainFrame_t::kSymbolRow) {
            ClearMarking();
            doc_.InsertFunktion(cursorIndex_);
            PlaceCaret(1);
        }
    } else if (key == vk::kHome || key == vk::kEnd) {
        if (entry::IsVoiceOrSymbolRow(voice)) {
            BeginCursorMove();
            cursorIndex_ = key == vk::kHome                    ? 0
                           : voice == CMainFrame_t::kSymbolRow ? doc_.GetFunktionCount()
                                                               : doc_.GetNotePauseCount(voice);
            PlaceCaret(-9);
            EndCursorMove();
        }
    } else if (key == '7' && shift) {
        RepeatLastElement(false);
    } else if (key == vk::kOemComma && !shift) {
        ToggleDot();
    } else if (key == '0' && shift) {
        RepeatLastElement(true);
    } else {
        return false;
    }
    return true;
}

bool CVarnelView::HandleEditKey(int key) {
    const int voice = frame_->GetInputVoice();
    const bool shift = input_.shift;
    // With Alt the key left of the bottom letter row chooses the bar line (the main frame's key).
    const bool isoKey = key == vk::kOem102 && !input_.alt;
    if ((isoKey && !shift) || (key == vk::kOemComma && shift)) {
        ChangeLengthAtCaret(false);
    } else if ((isoKey && shift) || (key == vk::kOemPeriod && shift)) {
        ChangeLengthAtCaret(true);
    } else if (key == 'R') {
        OnTripletKey();
    } else if (key == vk::kRight) {
        CursorRight(voice);
    } else if (key == vk::kLeft) {
        CursorLeft(voice);
    } else if (key == vk::kUp) {
        CursorUp(voice);
    } else if (key == vk::kDown) {
        CursorDown(voice);
    } else if (key == vk::kEscape) {
        ClearEntryState();
    } else if (key == vk::kReturn) {
        if (doc_.GetFunktionCount() > 0) {
            OnEnterKey(shift);
        }
    } else if (const std::optional<int> line =
                   entry::LetterStaffLine(key, voice, frame_->GetOctaveShift(), shift)) {
        if (entry::IsVoice(voice) && entry::IsNoteValue(frame_->GetNoteValue())) {
            InsertNoteAtCursor(*line, frame_->GetFermata(), frame_->GetVolta(), 0);
        }
    } else {
        return false;
    }
    return true;
}

void CVarnelView::InsertBarLineAtCaret() {
    int system = 0;
    int x = 0;
    doc_.GetNoteLayout(frame_->GetInputVoice(), cursorIndex_, system, x);
    const int time = doc_.GetTimeAtLayout(system, x);
    if (time > 0) {
        doc_.InsertTaktstrich(static_cast<unsigned int>(time), CTaktstrich::kPlain, true);
    }
    PlaceCaret(1);
}

void CVarnelView::DeleteBarLineAtCaret() {
    int system = 0;
    int x = 0;
    doc_.GetNoteLayout(frame_->GetInputVoice(), cursorIndex_, system, x);
    const int i = doc_.FindTaktstrichAtLayout(system, x, 2);
    // Without bar lines the search gives -1, the opening bar line whose label must stay.
    if (i >= 0 && i < doc_.GetTaktstrichCount()) {
        doc_.DeleteTaktstrich(i);
        doc_.RefreshAccidentalsAndTies();
    }
    PlaceCaret(1);
}

void CVarnelView::ToggleDot() {
    const int value = frame_->GetNoteValue();
    if (!entry::IsNoteValue(value) && !entry::IsRestValue(value)) {
        return;
    }
    // The next note's dot, as the dot button sets it; the key arms the dotted pair too.
    OnPunktieren();
    if (frame_->IsDotted()) {
        input_.dottedPair.armed = true;
        input_.dottedPair.secondNote = false;
    }
}

void CVarnelView::RepeatLastElement(bool tied) {
    const int voice = frame_->GetInputVoice();
    const int value = frame_->GetNoteValue();
    if (!entry::IsVoice(voice) || (!entry::IsNoteValue(value) && !entry::IsRestValue(value))) {
        return;
    }
    const int before = doc_.PrevSoundingIndex(voice, std::min(cursorIndex_, doc_.GetNotePauseCount(voice)));
    if (before < 0) {
        return;
    }
    const CNotePause& element = doc_.GetNotePause(voice, before);
    if (element.IsRest()) {
        if (!tied) {
            InsertRestAtCursor(0);
        }
        return;
    }
    const int count = doc_.GetNotePauseCount(voice);
    InsertNoteAtCursor(element.line, false, 0, 0);
    if (tied && doc_.GetNotePauseCount(voice) > count) {
        doc_.SetTie(voice, before, true);
        UpdateAfterEdit();
    }
}

void CVarnelView::ClearEntryState() {
    frame_->SetNoteValue(CMainFrame_t::kNoValue);
    frame_->SetDotted(false);
    frame_->SetBarLineKind(CMainFrame_t::kNoBarLine);
    frame_->SetPlaceholderMode(false);
    frame_->SetAccidental(0);
    frame_->SetFermata(false);
    frame_->SetVolta(0);
}

// ---- seams: commands of other parts of the view that keys and clicks reach ----

void CVarnelView::OnTripletKey() {
    ToggleTriplet();
}
