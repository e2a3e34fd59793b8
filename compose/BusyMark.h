// One undo step of several document operations: its snapshot, then the busy mark while they run.
#pragma once

#include "document/CVarnelDoc.h"

/// Takes the step's undo snapshot and sets the busy mark, so that the document operations that follow
/// (a compose command's write-back, an edit command's deletion and trimming) take no snapshots of their
/// own; the mark is put back as found when the object goes, on every way out.
class BusyMark {
public:
    BusyMark(CVarnelDoc& doc, int undoCode) : doc_(doc), mark_(doc.MarkUndo()) {
        doc_.PushUndo(undoCode);
        wasBusy_ = doc_.IsBusy();
        doc_.SetBusy(true);
    }
    ~BusyMark() { doc_.SetBusy(wasBusy_); }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

    /// The step changed nothing after all: its snapshot leaves the history again, so that it leaves no
    /// undo step behind.
    void Withdraw() { doc_.DiscardUndoSince(mark_); }

private:
    CVarnelDoc& doc_;
    CVarnelDoc::UndoMark mark_;
    bool wasBusy_ = false;
};
