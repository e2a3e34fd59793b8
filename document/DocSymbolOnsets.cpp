// One harmony symbol per onset: filling the symbol row up to the score's onsets and trimming it back.
#include "document/CVarnelDoc.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

/// The merge of the four voices by onset time that assigns symbols to onsets. Placeholders and
/// elements without length take no onset.
class OnsetWalk {
public:
    explicit OnsetWalk(const CVarnelDoc& doc) : doc_(doc) {}

    /// Moves past the elements that start at the current onset; true while a later onset follows,
    /// false once no voice has an element left (the current onset was the last one).
    bool Advance() {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (time_[v] == onset_ && HasElementsLeft(v)) {
                TakeElement(v);
            }
        }
        int next = INT_MAX;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (HasElementsLeft(v)) {
                next = std::min(next, time_[v]);
            }
        }
        if (next == INT_MAX) {
            return false;
        }
        onset_ = next;
        return true;
    }

private:
    bool HasElementsLeft(int v) const { return index_[v] < doc_.GetNotePauseCount(v); }

    void TakeElement(int v) {
        const int count = doc_.GetNotePauseCount(v);
        while (index_[v] < count) {
            const CNotePause& element = doc_.GetNotePause(v, index_[v]);
            if (!element.IsPlaceholder() && element.length > 0) {
                break;
            }
            ++index_[v];
        }
        if (index_[v] < count) {
            time_[v] += doc_.GetNotePause(v, index_[v]).length;
            ++index_[v];
        }
    }

    const CVarnelDoc& doc_;
    std::array<int, CVarnelDoc::kVoiceCount> time_{};
    std::array<int, CVarnelDoc::kVoiceCount> index_{};
    int onset_ = 0;
};

} // namespace

int CVarnelDoc::LastOfColumn(int n) const {
    while (n < GetFunktionCount() && IsModulationAfter(n)) {
        ++n;
    }
    return n;
}

void CVarnelDoc::FillFunktionenUpTo(int n) {
    while (GetFunktionCount() <= n) {
        const int count = GetFunktionCount();
        if (displayMode_ == kFiguredBass) {
            SetFunktionGeneralbass(count, std::nullopt, 1, 0, {});
        } else {
            SetFunktionStandard(count, std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        }
        // A refused append (the row is full) ends the filling.
        if (GetFunktionCount() == count) {
            return;
        }
    }
}

void CVarnelDoc::AddFunktionenForOnsets() {
    OnsetWalk walk(*this);
    int i = 0;
    // The walk ends at the last onset, before its symbol: the layout pass makes that one.
    while (walk.Advance()) {
        if (i >= GetFunktionCount()) {
            FillFunktionenUpTo(i);
        }
        i = LastOfColumn(i);
        ++i;
    }
}

void CVarnelDoc::TrimFunktionen(bool emptyOnly) {
    OnsetWalk walk(*this);
    int i = 0;
    while (walk.Advance()) {
        i = LastOfColumn(i) + 1;
    }
    // i is the last onset's symbol; the symbols after a modulation there stay too.
    i = LastOfColumn(i);
    for (int n = GetFunktionCount() - 1; n > i; --n) {
        if (!emptyOnly || GetFunktion(n).IsEmpty()) {
            DeleteFunktion(n);
        }
    }
}
