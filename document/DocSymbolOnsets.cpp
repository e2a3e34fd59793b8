// One harmony symbol per onset: filling the symbol row up to the score's onsets and trimming it back, and
// keeping the symbols at their onsets while a command rewrites notes.
#include "document/CVarnelDoc.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <optional>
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

/// The symbols of one onset in row order: more than one where the key changes there.
struct SymbolColumn {
    int onset = 0;
    std::vector<SharedSymbol> symbols;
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
    const int count = GetFunktionCount();
    const int first = std::clamp(kept.first, 0, count);
    const int end = std::min(count, first + static_cast<int>(kept.onsets.size()));
    const std::vector<SharedSymbol>& row = funktionen_.Items();

    // The columns of the range as they were: each onset with its symbols in row order.
    std::vector<SymbolColumn> was;
    for (int n = first; n < end; ++n) {
        const int onset = kept.onsets[static_cast<std::size_t>(n - first)];
        if (was.empty() || was.back().onset != onset) {
            was.push_back({onset, {}});
        }
        was.back().symbols.push_back(row[static_cast<std::size_t>(n)]);
    }
    std::vector<int> onsets;
    for (const int t : GetOnsetTimes()) {
        if (t >= from && t < to) {
            onsets.push_back(t);
        }
    }
    // A row that ends inside the range gives no symbol to the onsets after its last one: the layout
    // gives them theirs.
    const bool rowEndsHere = end == count;
    const int lastOld = was.empty() ? INT_MIN : was.back().onset;
    const Tonart keyBefore = GetFunktionKey(first - 1);
    // The key in force before the notes were rewritten at time t, asked for in ascending order.
    std::size_t inForce = 0;
    Tonart keyInForce = keyBefore;
    const auto keyAt = [&](int t) {
        for (; inForce < was.size() && was[inForce].onset <= t; ++inForce) {
            keyInForce = was[inForce].symbols.back()->key;
        }
        return keyInForce;
    };

    std::vector<SymbolColumn> now;
    // A harmony whose onset went before any onset of the range: it waits for the next new onset.
    std::optional<SymbolColumn> carried;
    std::size_t w = 0;
    const auto dealWithGone = [&](long long before) {
        for (; w < was.size() && was[w].onset < before; ++w) {
            if (std::binary_search(onsets.begin(), onsets.end(), was[w].onset) ||
                gone == GoneOnset::kDropSymbols) {
                continue;
            }
            SymbolColumn harmony = was[w];
            // The empty symbols before a harmony only held the key it changed from.
            harmony.symbols.erase(
                harmony.symbols.begin(),
                std::find_if(harmony.symbols.begin(), harmony.symbols.end(),
                             [](const SharedSymbol& symbol) { return !symbol->IsEmpty(); }));
            if (harmony.symbols.empty()) {
                continue;
            }
            if (!now.empty()) {
                harmony.onset = now.back().onset;
                now.back() = std::move(harmony);
            } else {
                carried = std::move(harmony);
            }
        }
    };
    for (const int t : onsets) {
        dealWithGone(t);
        if (w < was.size() && was[w].onset == t) {
            // This onset's own symbols win over a harmony carried on from an onset that is gone.
            now.push_back(was[w++]);
            carried.reset();
        } else if (carried) {
            carried->onset = t;
            now.push_back(std::move(*carried));
            carried.reset();
        } else if (!rowEndsHere || t < lastOld) {
            now.push_back({t, {SharedSymbol(MakeEmptyFunktion(keyAt(t)))}});
        }
    }
    dealWithGone(static_cast<long long>(to));

    // Each column begins in the key the one before ends in: else the layout would take it into that
    // column as a key change. Where the key changed on an onset that went, the next one takes the change
    // over with an empty symbol in the key before it.
    std::vector<SharedSymbol> fitted;
    std::optional<Tonart> key;
    if (first > 0) {
        key = row[static_cast<std::size_t>(first) - 1]->key;
    }
    const auto append = [&](const std::vector<SharedSymbol>& symbols) {
        // Empty symbols that held a key the column no longer changes from go.
        auto begin = symbols.begin();
        while (key && symbols.end() - begin > 1 && (*begin)->IsEmpty() && (*begin)->key != *key) {
            ++begin;
        }
        if (key && (*begin)->key != *key) {
            fitted.emplace_back(MakeEmptyFunktion(*key));
        }
        key = symbols.back()->key;
        fitted.insert(fitted.end(), begin, symbols.end());
    };
    for (const SymbolColumn& column : now) {
        append(column.symbols);
    }
    // The column after the range, as far as it fits the key the range now ends in.
    int after = end;
    if (end < count) {
        after = LastOfColumn(end) + 1;
        append(std::vector<SharedSymbol>(row.begin() + end, row.begin() + after));
    }

    const bool same =
        static_cast<int>(fitted.size()) == after - first &&
        std::equal(fitted.begin(), fitted.end(), row.begin() + first,
                   [](const SharedSymbol& a, const SharedSymbol& b) { return a.get() == b.get(); });
    if (same) {
        return;
    }
    PushUndo(kUndoChordDescription);
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
    funktionen_.Replace(static_cast<std::size_t>(first), static_cast<std::size_t>(after), std::move(fitted));
    // A row of more symbols than it may hold gives up the last ones.
    if (GetFunktionCount() > kMaxFunktionen + 1) {
        funktionen_.erase(funktionen_.begin() + kMaxFunktionen + 1, funktionen_.end());
    }
}
