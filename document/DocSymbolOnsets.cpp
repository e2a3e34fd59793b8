// One harmony symbol per onset: filling the symbol row up to the score's onsets and trimming it back, and
// keeping the symbols at their onsets while a command rewrites notes.
#include "document/CVarnelDoc.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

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

/// Lets symbol n (in the row) begin an onset of its own: where its key differs from that of the symbol
/// before it, the layout would take it into the onset before as the second of a key pair, and every
/// later symbol one onset back with it; an empty symbol in the key before goes first then, so that the key
/// changes on n's onset. Returns the index symbol n has afterwards.
int StartOnsetAt(CVarnelDoc& doc, int n) {
    if (n < 1 || n >= doc.GetFunktionCount() || !doc.IsModulationAfter(n - 1)) {
        return n;
    }
    const int count = doc.GetFunktionCount();
    // InsertFunktion gives the new symbol the key of the one before it.
    doc.InsertFunktion(n);
    return doc.GetFunktionCount() > count ? n + 1 : n;
}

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

std::vector<int> CVarnelDoc::GetOnsetTimes() const {
    std::vector<int> onsets;
    for (int v = 0; v < kVoiceCount; ++v) {
        int time = 0;
        for (const CNotePause& element : voices_[v]) {
            if (element.length > 0) {
                onsets.push_back(time);
                time += element.length;
            }
        }
    }
    std::sort(onsets.begin(), onsets.end());
    onsets.erase(std::unique(onsets.begin(), onsets.end()), onsets.end());
    return onsets;
}

CVarnelDoc::SymbolOnsets CVarnelDoc::GetSymbolOnsets(int from, int to) const {
    SymbolOnsets kept;
    kept.first = -1;
    int n = 0;
    for (const int onset : GetOnsetTimes()) {
        if (n >= GetFunktionCount()) {
            break;
        }
        const int last = LastOfColumn(n);
        if (onset >= from && kept.first < 0) {
            kept.first = n;
        }
        for (; n <= last; ++n) {
            if (onset >= from && onset < to) {
                kept.onsets.push_back(onset);
            }
        }
    }
    if (kept.first < 0) {
        kept.first = n;
    }
    return kept;
}

void CVarnelDoc::FitFunktionenToOnsets(const SymbolOnsets& kept, int from, int to, GoneOnset gone) {
    int n = std::clamp(kept.first, 0, GetFunktionCount());
    std::size_t k = 0;
    bool onsetBefore = false;
    // The kept symbols whose onsets lie before `before` and are no onsets any more.
    const auto dealWithGone = [&](long long before) {
        while (k < kept.onsets.size() && kept.onsets[k] < before && n < GetFunktionCount()) {
            if (gone == GoneOnset::kDropSymbols || std::as_const(*this).GetFunktion(n).IsEmpty()) {
                DeleteFunktion(n);
            } else if (onsetBefore && n > 0) {
                DeleteFunktion(n - 1);
            } else {
                ++n;
            }
            ++k;
        }
    };
    for (const int t : GetOnsetTimes()) {
        if (t < from) {
            continue;
        }
        if (t >= to) {
            break;
        }
        const int carried = n;
        dealWithGone(t);
        if (k < kept.onsets.size() && kept.onsets[k] == t) {
            // This onset's own symbols win over harmonies carried on from an onset that is gone.
            for (; n > carried; --n) {
                DeleteFunktion(carried);
            }
            n = StartOnsetAt(*this, n);
            for (; k < kept.onsets.size() && kept.onsets[k] == t; ++k) {
                ++n;
            }
        } else if (n > carried) {
            n += StartOnsetAt(*this, carried) - carried;
        } else if (n < GetFunktionCount()) {
            // InsertFunktion gives the new symbol the key of the one before it: the key in force.
            const int count = GetFunktionCount();
            InsertFunktion(n);
            n += GetFunktionCount() > count ? 1 : 0;
        }
        onsetBefore = true;
    }
    dealWithGone(static_cast<long long>(to));
    // The symbols after the range begin an onset of their own as they did, or stay past the last one.
    StartOnsetAt(*this, n);
}
