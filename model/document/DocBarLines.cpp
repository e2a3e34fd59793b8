// Bar lines of the score document: insertion, deletion, labels and lookups by time.
#include "model/document/CVarnelDoc.h"
#include "model/lists/Objektliste.h"

#include <algorithm>

// Keeps the bar lines in ascending time with at most one per time, the order that both the
// bisecting lookups and the early exit of the exact search depend on. Time 0 is refused here
// because the opening bar line is a separate object, reached as index -1. Inserting or erasing
// pushes an undo step before the list changes and sets the modified flag after it. Lookups by time
// return indices, which shift when an earlier bar line is inserted or deleted.
void CVarnelDoc::InsertTaktstrich(unsigned int t, int type, bool refresh) {
    if (GetTaktstrichCount() >= kMaxTaktstriche || t == 0) {
        return;
    }
    // Bar lines are kept in ascending time: the first one at or after t is found by bisection.
    auto later =
        std::lower_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](const CTaktstrich& barLine, unsigned int time) { return barLine.time < time; });
    // An existing bar line at t is retyped in place and keeps its label. If the type is the same
    // too, no undo step is pushed.
    if (later != taktstriche_.end() && later->time == t) {
        if (later->type != type) {
            const auto index = later - taktstriche_.begin();
            PushUndo(kUndoBarline);
            taktstriche_[static_cast<std::size_t>(index)].type = type;
            SetModifiedFlag(true);
        }
        return;
    }
    const auto index = later - taktstriche_.begin();
    PushUndo(kUndoBarline);
    taktstriche_.insert(taktstriche_.begin() + index, CTaktstrich(t, type));
    if (refresh) {
        RefreshAccidentalsAndTies();
    }
    SetModifiedFlag(true);
}

void CVarnelDoc::DeleteTaktstrich(int i) {
    if (i == -1) {
        openingTaktstrich_.label.clear();
        return;
    }
    if (i < 0 || i >= GetTaktstrichCount()) {
        return;
    }
    PushUndo(kUndoBarline);
    taktstriche_.erase(taktstriche_.begin() + i);
    SetModifiedFlag(true);
}

void CVarnelDoc::DeleteAllTaktstriche() {
    taktstriche_.clear();
    openingTaktstrich_.label.clear();
    RefreshAccidentalsAndTies();
}

void CVarnelDoc::ClearTaktLabels() {
    if (!labelsPresent_) {
        return;
    }
    for (CTaktstrich& barLine : taktstriche_) {
        barLine.label.clear();
    }
    openingTaktstrich_.label.clear();
    labelsPresent_ = 0;
}

// The index is checked first, so an invalid one throws before the label flag is set.
// ClearTaktLabels does nothing until that flag is set.
void CVarnelDoc::SetTaktLabel(int i, const std::string& text) {
    GetTaktstrich(i).label = text;
    labelsPresent_ = 1;
}

CTaktstrich& CVarnelDoc::GetTaktstrich(int i) {
    if (i == -1) {
        return openingTaktstrich_;
    }
    if (i < 0 || i >= GetTaktstrichCount()) {
        throw InvalidArgumentError("bar line index " + std::to_string(i) + " outside a list of " +
                                   std::to_string(GetTaktstrichCount()));
    }
    return taktstriche_[static_cast<std::size_t>(i)];
}

const CTaktstrich& CVarnelDoc::GetTaktstrich(int i) const {
    return const_cast<CVarnelDoc*>(this)->GetTaktstrich(i);
}

// Gives 0 for an index outside the list instead of throwing, and so also for the opening bar line
// at -1.
unsigned int CVarnelDoc::GetTaktstrichTime(int i) const {
    return i >= 0 && i < GetTaktstrichCount() ? taktstriche_[static_cast<std::size_t>(i)].time : 0;
}

int CVarnelDoc::GetTaktstrichType(int i) const {
    return i >= 0 && i < GetTaktstrichCount() ? taktstriche_[static_cast<std::size_t>(i)].type : 0xFFFF;
}

// The result -1 means either time 0 or no bar line exactly at t, so callers that must tell them
// apart have to test t.
int CVarnelDoc::FindTaktstrichAt(unsigned int t) const {
    if (t == 0) {
        return -1;
    }
    for (int i = 0; i < GetTaktstrichCount(); ++i) {
        const unsigned int time = taktstriche_[static_cast<std::size_t>(i)].time;
        if (time == t) {
            return i;
        }
        if (time > t) {
            break;
        }
    }
    return -1;
}

CTaktstrich* CVarnelDoc::FindTaktstrichObjectAt(unsigned int t) {
    const int i = FindTaktstrichAt(t);
    return i >= 0 ? &taktstriche_[static_cast<std::size_t>(i)] : nullptr;
}

// Finds the first bar line strictly after t. With bar lines at 100 and 200, t = 99 gives 0, t =
// 100 gives 1 and t = 200 gives -1.
int CVarnelDoc::GetTaktIndexAt(unsigned int t) const {
    const auto later =
        std::upper_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](unsigned int time, const CTaktstrich& barLine) { return time < barLine.time; });
    return later == taktstriche_.end() ? -1 : static_cast<int>(later - taktstriche_.begin());
}

// A bar line exactly at t counts: with bar lines at 100 and 200, t = 100 gives 0, while t = 99
// gives -1, the opening bar line's index.
int CVarnelDoc::FindLastTaktstrichBefore(unsigned int t) const {
    const auto later =
        std::upper_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](unsigned int time, const CTaktstrich& barLine) { return time < barLine.time; });
    return static_cast<int>(later - taktstriche_.begin()) - 1;
}
