// Keys of the score document's symbol row: the key at a symbol and the modulations between symbols.
#include "document/CVarnelDoc.h"

#include <algorithm>
#include <cstddef>

Tonart CVarnelDoc::GetFunktionKey(int n) const {
    if (funktionen_.empty() || n < 0) {
        return key_;
    }
    n = std::min(n, GetFunktionCount() - 1);
    return funktionen_[static_cast<std::size_t>(n)]->key;
}

void CVarnelDoc::SetFunktionKey(int n, const Tonart& key) {
    n = std::max(n, 0);
    if (n >= GetFunktionCount()) {
        return;
    }
    funktionen_[static_cast<std::size_t>(n)]->key = key;
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
}

bool CVarnelDoc::IsModulationAfter(int n) const {
    n = std::max(n, 0);
    if (n + 1 >= GetFunktionCount()) {
        return false;
    }
    return funktionen_[static_cast<std::size_t>(n) + 1]->key != funktionen_[static_cast<std::size_t>(n)]->key;
}

bool CVarnelDoc::IsModulationBefore(int n) const {
    if (n < 1 || n >= GetFunktionCount()) {
        return false;
    }
    return funktionen_[static_cast<std::size_t>(n)]->key != funktionen_[static_cast<std::size_t>(n) - 1]->key;
}

void CVarnelDoc::SetModulationAt(const Tonart& newKey, const Tonart& currentKey, int n) {
    // Past the end the new key starts with a symbol appended at the end.
    n = std::min(n, GetFunktionCount());
    const Tonart oldKey = GetFunktionKey(n);
    // Choosing the key already in force from n on changes nothing (and would only empty its symbols).
    if (n < 0 || newKey == oldKey) {
        return;
    }
    const bool wasBusy = IsBusy();
    int index = n;
    if (currentKey == oldKey) {
        // No modulation at n yet: the onset gets a second symbol, in the new key; its insertion is the
        // one undo step of the whole change.
        const int count = GetFunktionCount();
        InsertFunktion(n);
        if (GetFunktionCount() == count) {
            return;
        }
        SetFunktionKey(n, newKey);
        SetBusy(true);
        ++index;
    }
    FollowKeyChange(index, oldKey, newKey);
    SetBusy(wasBusy);
}

void CVarnelDoc::FollowKeyChange(int index, const Tonart& from, const Tonart& to) {
    for (; index < GetFunktionCount() && GetFunktionKey(index) == from; ++index) {
        // A symbol of the old key that a later key change into the new one follows in its column only
        // held the key before that change, which now comes earlier: kept as an empty symbol in the new
        // key, it would take an onset of its own and move every later symbol one onset on.
        if (IsModulationAfter(index) && GetFunktionKey(index + 1) == to) {
            DeleteFunktion(index);
            SetBusy(true);
            return;
        }
        SetFunktionStandard(index, to, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        SetBusy(true);
    }
}

void CVarnelDoc::RemoveModulationAfter(int n) {
    n = std::max(n, 0);
    if (n + 1 >= GetFunktionCount()) {
        return;
    }
    const Tonart before = GetFunktionKey(n);
    const Tonart after = GetFunktionKey(n + 1);
    if (before == after) {
        return;
    }
    const bool wasBusy = IsBusy();
    DeleteFunktion(n + 1);
    SetBusy(true);
    FollowKeyChange(n + 1, after, before);
    SetBusy(wasBusy);
}
