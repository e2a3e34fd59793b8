// The harmony symbols of a time span, found by bisection over the symbols that stand in layout order.
#pragma once

#include <functional>
#include <utility>

class CVarnelDoc;

/// Finds symbols by a time read from their layout position without a lookup per symbol of the row.
///
/// The layout pass places the symbols in index order, so the leading symbols' positions never go
/// back (line, then x) and any time that grows with the position grows along them: those are
/// bisected. The symbols after the first one that goes back (appended after the last layout, or
/// left behind by an edit) are read one by one. The results are those of reading every symbol in
/// index order.
class SymbolSpan {
public:
    /// A symbol's time: must not fall where the position grows (a time past every onset as a large
    /// value, never as -1).
    using Time = std::function<int(int n)>;

    SymbolSpan(const CVarnelDoc& doc, Time time);
    /// The same row as `row` (unchanged since), read by another time.
    SymbolSpan(const SymbolSpan& row, Time time);

    /// The first symbol, in index order, whose time lies in [low, high); -1 when none.
    int First(int low, int high) const;
    /// The last such symbol; -1 when none.
    int Last(int low, int high) const;
    /// Every such symbol in index order.
    void ForEach(int low, int high, const std::function<void(int n)>& take) const;

    /// The symbols in layout order: [0, ordered) are bisected.
    int Ordered() const { return ordered_; }

private:
    /// The ordered symbols whose time lies in [low, high): [first, second).
    std::pair<int, int> OrderedRange(int low, int high) const;
    bool In(int n, int low, int high) const;

    Time time_;
    int count_ = 0;
    int ordered_ = 0;
};
