// The one undo snapshot of a compose command and the document's busy mark after it.
#pragma once

#include "document/CVarnelDoc.h"

/// Takes the command's undo snapshot and sets the busy mark, so that the document operations of the
/// write-back take no snapshots of their own; the mark is cleared when the object goes, on every way
/// out. Internal to the compose driver's sources.
class BusyMark {
public:
    BusyMark(CVarnelDoc& doc, int undoCode) : doc_(doc) {
        doc_.PushUndo(undoCode);
        doc_.SetBusy(true);
    }
    ~BusyMark() { doc_.SetBusy(false); }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    CVarnelDoc& doc_;
};
