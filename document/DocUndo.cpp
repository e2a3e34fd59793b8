// Undo and redo of the score document: whole-document snapshots with action codes.
#include "document/CVarnelDoc.h"
#include "document/DocumentView.h"
#include "model/app/CVarnelApp.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

std::atomic<std::uint64_t> snapshotsMade{0};

} // namespace

std::unique_ptr<CVarnelDoc> CVarnelDoc::MakeSnapshot() {
    std::unique_ptr<CVarnelDoc> snapshot;
    if (static_cast<int>(undoSnapshots_.size()) >= kMaxUndoSnapshots) {
        // The oldest snapshot leaves the full history; its storage is reused for the new one, which
        // spares allocating (and faulting in) a whole score's worth of memory per edit.
        snapshot = std::move(undoSnapshots_.front());
        undoSnapshots_.erase(undoSnapshots_.begin());
    } else {
        snapshot = std::unique_ptr<CVarnelDoc>(new CVarnelDoc(SnapshotTag{}));
    }
    snapshot->CopyFrom(*this);
    snapshotsMade.fetch_add(1, std::memory_order_relaxed);
    return snapshot;
}

std::uint64_t CVarnelDoc::SnapshotsMade() {
    return snapshotsMade.load(std::memory_order_relaxed);
}

void CVarnelDoc::AppendSnapshot(std::unique_ptr<CVarnelDoc> snapshot) {
    // Snapshots above the position (states undone before) stay in the list.
    undoSnapshots_.push_back(std::move(snapshot));
}

void CVarnelDoc::PushUndo(int code) {
    if (busy_) {
        return;
    }
    std::unique_ptr<CVarnelDoc> snapshot = MakeSnapshot();
    const DocumentView* view = GetFirstView();
    snapshot->cursorIndex_ = view != nullptr ? view->GetCursorIndex() : 0;
    const CVarnelApp* app = GetVarnelApp();
    snapshot->currentVoice_ = app != nullptr ? app->GetCurrentInputVoice() : 0;
    AppendSnapshot(std::move(snapshot));
    lastActionCode_ = code;
    undoPosition_ = GetUndoSnapshotCount();
}

void CVarnelDoc::Undo() {
    if (undoPosition_ <= 0) {
        return;
    }
    if (undoPosition_ >= GetUndoSnapshotCount()) {
        // The present state is not in the list yet: keep it so that Redo can come back to it.
        AppendSnapshot(MakeSnapshot());
        undoPosition_ = GetUndoSnapshotCount() - 1;
    }
    --undoPosition_;
    RestoreSnapshot(*undoSnapshots_[static_cast<std::size_t>(undoPosition_)]);
    // The score now differs from what was last saved or opened, as after any edit; the history cannot
    // tell which of its states a file holds.
    modified_ = true;
}

void CVarnelDoc::RestoreSnapshot(const CVarnelDoc& snapshot) {
    CopyFrom(snapshot);
    if (CVarnelApp* app = GetVarnelApp(); app != nullptr && app->GetMainFrame() != nullptr) {
        app->SetCurrentInputVoice(snapshot.currentVoice_);
    }
    RefreshAfterRestore();
    if (DocumentView* view = GetFirstView()) {
        view->SetCursorIndex(snapshot.cursorIndex_);
    }
}

CVarnelDoc::UndoMark CVarnelDoc::MarkUndo() const {
    return {undoSnapshots_.empty() ? nullptr : undoSnapshots_.back().get(),
            GetUndoSnapshotCount(),
            undoPosition_,
            lastActionCode_,
            busy_ != 0,
            modified_};
}

std::size_t CVarnelDoc::FirstSnapshotSince(const UndoMark& mark) const {
    // PushUndo and Undo append their snapshots; a full history gives up its oldest one first. So the
    // snapshots taken since the mark stand right after the mark's newest one, wherever that is now.
    if (mark.newest == nullptr) {
        return 0;
    }
    const auto found = std::find_if(undoSnapshots_.begin(), undoSnapshots_.end(),
                                    [&](const auto& snapshot) { return snapshot.get() == mark.newest; });
    // Gone (a load or a redo dropped it): nothing of the history tells the state before.
    return found == undoSnapshots_.end() ? undoSnapshots_.size()
                                         : static_cast<std::size_t>(found - undoSnapshots_.begin()) + 1;
}

int CVarnelDoc::PositionOfMark(const UndoMark& mark, std::size_t first) const {
    // Oldest snapshots given up since the mark move every position down by their number.
    const int droppedOldest = mark.count - static_cast<int>(first);
    return mark.position < 0 ? mark.position : std::max(mark.position - droppedOldest, 0);
}

void CVarnelDoc::RollBackTo(const UndoMark& mark) {
    const std::size_t first = FirstSnapshotSince(mark);
    busy_ = mark.busy ? 1 : 0;
    if (first >= undoSnapshots_.size()) {
        modified_ = mark.modified;
        UpdateAllViews();
        return;
    }
    RestoreSnapshot(*undoSnapshots_[first]);
    undoSnapshots_.erase(undoSnapshots_.begin() + static_cast<std::ptrdiff_t>(first), undoSnapshots_.end());
    lastActionCode_ = mark.lastActionCode;
    undoPosition_ = PositionOfMark(mark, first);
    modified_ = mark.modified;
}

void CVarnelDoc::DiscardUndoSince(const UndoMark& mark) {
    const std::size_t first = FirstSnapshotSince(mark);
    if (first >= undoSnapshots_.size()) {
        return;
    }
    undoSnapshots_.erase(undoSnapshots_.begin() + static_cast<std::ptrdiff_t>(first), undoSnapshots_.end());
    lastActionCode_ = mark.lastActionCode;
    undoPosition_ = PositionOfMark(mark, first);
}

void CVarnelDoc::Redo() {
    if (undoPosition_ >= GetUndoSnapshotCount() - 1) {
        return;
    }
    ++undoPosition_;
    CopyFrom(*undoSnapshots_[static_cast<std::size_t>(undoPosition_)]);
    if (undoPosition_ == GetUndoSnapshotCount() - 1) {
        // The state saved by the first Undo is the present state again.
        undoSnapshots_.pop_back();
    }
    modified_ = true;
    RefreshAfterRestore();
}

void CVarnelDoc::RefreshAfterRestore() {
    // The restored copy may carry highlights of its own time; mark them present so that the
    // refresh clears them all.
    labelsPresent_ = 1;
    noNoteAnnotations_ = 0;
    coloursPresent_ = 1;
    funktionAnnotationsPresent_ = 1;
    UpdateAfterEdit();
    ClearFunktionAnnotations();
    ApplyAccidentals(0);
    UpdateViewsAfterRestore();
}

void CVarnelDoc::DeleteUndoSnapshots() {
    undoSnapshots_.clear();
}

void CVarnelDoc::UpdateViewsAfterRestore() {
    UpdateAllViews();
    if (displayMode_ != kFiguredBass && HasGeneralbassFunktion()) {
        for (DocumentView* view : views_) {
            view->Invalidate();
        }
        UpdateAllViews();
    }
}

std::string CVarnelDoc::GetUndoText(int code) {
    switch (code) {
    case kUndoTitle:
        return "Undo: Title";
    case kUndoKey:
        return "Undo: Key";
    case kUndoTimeSignature:
        return "Undo: Time signature";
    case kUndoNoteEntry:
        return "Undo: Note entry";
    case kUndoNoteDelete:
        return "Undo: Note delete";
    case kUndoChordDescription:
        return "Undo: Chord description";
    case kUndoChordDescriptionDelete:
        return "Undo: Chord description delete";
    case kUndoBarline:
        return "Undo: Barline";
    case kUndoCut:
        return "Undo: Cut";
    case kUndoInsert:
        return "Undo: Insert";
    case kUndoHarmonization:
        return "Undo: Harmonization";
    case kUndoRealizeChords:
        return "Undo: Realize chords";
    case kUndoPassingNotes:
        return "Undo: Add passing notes";
    case kUndoCompose:
        return "Undo: Compose";
    case kUndoHarmonicAnalysis:
        return "Undo harmonic analysis";
    case kUndoVary:
        return "Undo: Vary";
    case kUndoPhraseVariation:
        return "Undo: Phrase variation";
    case kUndoCanon:
        return "Undo: Canon";
    case kUndoFugue:
        return "Undo: Fugue";
    case kUndoVoiceLeadingAnalysis:
        return "Undo: Voice leading analysis";
    case kUndoDuplicateVoice:
        return "Undo: Duplicate voice";
    default:
        return "Undo";
    }
}
