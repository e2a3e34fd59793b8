// The score view's insertions at the caret and the changes it makes in place: notes, rests, the dotted
// pair, shorten and lengthen, pitch steps, and deletions taken as one undo step.
#include "compose/BusyMark.h"
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/MessageBox.h"
#include "view/entry/NoteEntryRules.h"
#include "view/entry/PitchChange.h"
#include "view/ui/CVarnelView.h"

#include <algorithm>

void CVarnelView::InsertNoteAtCursor(int line, bool fermata, int volta, int modifier) {
    if (line < 1) {
        return;
    }
    const int voice = frame_->GetInputVoice();
    const int length = entry::NoteEntryLength(frame_->GetNoteValue(), frame_->IsDotted(), modifier);
    frame_->SetDotted(false);
    if (!entry::IsVoice(voice) || length <= 0) {
        return;
    }
    if (!RoomBeforeFinalBarLine(voice, length)) {
        return;
    }
    const int count = doc_.GetNotePauseCount(voice);
    cursorIndex_ = std::clamp(cursorIndex_, 0, count);
    ClearMarking();
    doc_.InsertNote(voice, cursorIndex_, 0, frame_->GetAccidental(), line, length, fermata, volta);
    if (doc_.GetNotePauseCount(voice) == count) {
        // The voice is full: nothing moves and nothing sounds.
        PlaceCaret(0);
        return;
    }
    ++cursorIndex_;
    frame_->SetAccidental(0);
    frame_->SetFermata(false);
    frame_->SetVolta(0);
    PlaceCaret(1);
    PreviewEnteredNote(voice, cursorIndex_ - 1);
    AdvanceDottedPair(length);
}

void CVarnelView::InsertRestAtCursor(int modifier) {
    const int length = entry::RestEntryLength(frame_->GetNoteValue(), frame_->IsDotted(), modifier);
    frame_->SetDotted(false);
    if (length > 0) {
        InsertRest(length);
    }
}

void CVarnelView::InsertRest(int length) {
    const int voice = frame_->GetInputVoice();
    if (!entry::IsVoice(voice) || !RoomBeforeFinalBarLine(voice, length)) {
        return;
    }
    const int count = doc_.GetNotePauseCount(voice);
    cursorIndex_ = std::clamp(cursorIndex_, 0, count);
    ClearMarking();
    doc_.InsertRest(voice, cursorIndex_, length);
    frame_->SetDotted(false);
    frame_->SetFermata(false);
    frame_->SetVolta(0);
    if (doc_.GetNotePauseCount(voice) == count) {
        PlaceCaret(0);
        return;
    }
    ++cursorIndex_;
    PlaceCaret(1);
    AdvanceDottedPair(length);
}

void CVarnelView::AdvanceDottedPair(int length) {
    frame_->SetNoteValue(entry::AdvanceDottedPair(input_.dottedPair, frame_->GetNoteValue(), length));
}

void CVarnelView::ChangeLengthAtCaret(bool lengthen) {
    if (HasMarking()) {
        ScaleMarkedDurations(lengthen ? 1 : -1);
        return;
    }
    const int voice = frame_->GetInputVoice();
    if (!entry::IsVoice(voice)) {
        return;
    }
    const int i = doc_.NextSoundingIndex(voice, std::max(cursorIndex_, 0));
    if (i >= doc_.GetNotePauseCount(voice) || doc_.GetNotePause(voice, i).IsTriplet()) {
        return;
    }
    CNotePause& element = doc_.GetNotePause(voice, i);
    const int length =
        lengthen ? entry::LengthenedLength(element.length) : entry::ShortenedLength(element.length);
    if (!RoomBeforeFinalBarLine(voice, length - element.length)) {
        return;
    }
    if (length != element.length) {
        element.length = length;
        // In place, without a snapshot: the document must still ask to be saved.
        doc_.SetModifiedFlag(true);
        if (lengthen) {
            // A longer element may no longer carry a beam or fit its triplet: the elements at the caret
            // and before it, and the changed one, are checked (checking is idempotent).
            for (const int k : {cursorIndex_ - 1, cursorIndex_, doc_.PrevSoundingIndex(voice, i), i}) {
                if (k >= 0 && k < doc_.GetNotePauseCount(voice)) {
                    doc_.ValidateBeam(voice, k);
                    doc_.RepairTriplets(voice, k);
                }
            }
        }
    }
    UpdateAfterEdit();
}

void CVarnelView::ChangePitchAtCaret(bool up) {
    const int voice = frame_->GetInputVoice();
    const int i = cursorIndex_;
    if (!entry::IsNoteAt(doc_, voice, i)) {
        return;
    }
    if (input_.oHeld) {
        if (entry::StepStaffLine(doc_, voice, i, up)) {
            doc_.SetModifiedFlag(true);
            UpdateAfterEdit();
            doc_.ValidateTie(voice, i);
            const int before = doc_.PrevSoundingIndex(voice, i);
            if (before >= 0) {
                doc_.ValidateTie(voice, before);
            }
            UpdateAfterEdit();
            PreviewEnteredNote(voice, i);
        }
        return;
    }
    const bool changed = entry::ChangeBySemitone(doc_, voice, i, up);
    if (changed) {
        doc_.SetModifiedFlag(true);
    }
    UpdateAfterEdit();
    if (changed || up) {
        PreviewEnteredNote(voice, i);
    }
}

bool CVarnelView::DeleteNoteAndTrim(int voice, int i) {
    if (!entry::IsVoice(voice) || i < 0 || i >= doc_.GetNotePauseCount(voice)) {
        return true;
    }
    // A deletion shortens the voice, unless it breaks up a triplet whose other notes get back their
    // written lengths.
    return EditWithinFinalBarLine([&] {
        // One undo step: the snapshot the deletion would take, then the deletion and the trimming of the
        // symbols it leaves over (each of which would take a snapshot of its own) under the busy mark.
        const BusyMark step(doc_, CVarnelDoc::kUndoNoteDelete);
        doc_.DeleteNote(voice, i, true);
        UpdateAfterEdit();
        doc_.TrimFunktionen(true);
    });
}

bool CVarnelView::RoomBeforeFinalBarLine(int voice, int length) {
    if (doc_.FitsBeforeFinalBarLine(voice, length)) {
        return true;
    }
    RefuseRunPastFinalBarLine();
    return false;
}

bool CVarnelView::EditWithinFinalBarLine(const std::function<void()>& edit) {
    if (doc_.EditWithinFinalBarLine(edit)) {
        return true;
    }
    RefuseRunPastFinalBarLine();
    return false;
}

void CVarnelView::RefuseRunPastFinalBarLine() {
    // The bar lines stay where they are when a voice grows: past the final bar line the voice would
    // run on beyond the end of the score, tied across it, into every export.
    ShowMessageBox("There is no room before the final bar line: the voice would run past the end of the "
                   "score.\nDelete or shorten notes of the voice first, or delete the final bar line.",
                   kMbOk | kMbIconExclamation, 0);
}

void CVarnelView::PreviewEnteredNote(int voice, int index) {
    OnPreviewNote(voice, index);
}
