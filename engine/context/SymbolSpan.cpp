// The harmony symbols of a time span, found by bisection over the symbols that stand in layout order.
#include "engine/context/SymbolSpan.h"

#include "document/CVarnelDoc.h"

#include <algorithm>
#include <utility>

namespace {

/// The number of leading symbols whose layout positions never go back.
int CountOrdered(const CVarnelDoc& doc) {
    const int count = doc.GetFunktionCount();
    int previousLine = 0;
    int previousX = 0;
    for (int n = 0; n < count; ++n) {
        int line = 0;
        int x = 0;
        int level = 0;
        doc.GetFunktionLayout(n, line, x, level);
        if (n > 0 && (line < previousLine || (line == previousLine && x < previousX))) {
            return n;
        }
        previousLine = line;
        previousX = x;
    }
    return count;
}

/// The first index of [from, to) for which `before` is false, for a `before` that is true up to some
/// index and false after it; `to` when it is true throughout.
template <class Before>
int FirstNotBefore(int from, int to, const Before& before) {
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (before(middle)) {
            from = middle + 1;
        } else {
            to = middle;
        }
    }
    return from;
}

} // namespace

SymbolSpan::SymbolSpan(const CVarnelDoc& doc, Time time)
    : time_(std::move(time)), count_(doc.GetFunktionCount()), ordered_(CountOrdered(doc)) {}

SymbolSpan::SymbolSpan(const SymbolSpan& row, Time time)
    : time_(std::move(time)), count_(row.count_), ordered_(row.ordered_) {}

bool SymbolSpan::In(int n, int low, int high) const {
    const int t = time_(n);
    return t >= low && t < high;
}

std::pair<int, int> SymbolSpan::OrderedRange(int low, int high) const {
    if (high <= low) {
        return {0, 0};
    }
    const int first = FirstNotBefore(0, ordered_, [this, low](int n) { return time_(n) < low; });
    return {first, FirstNotBefore(first, ordered_, [this, high](int n) { return time_(n) < high; })};
}

int SymbolSpan::First(int low, int high) const {
    if (const auto [first, end] = OrderedRange(low, high); first < end) {
        return first;
    }
    for (int n = ordered_; n < count_; ++n) {
        if (In(n, low, high)) {
            return n;
        }
    }
    return -1;
}

int SymbolSpan::Last(int low, int high) const {
    for (int n = count_ - 1; n >= ordered_; --n) {
        if (In(n, low, high)) {
            return n;
        }
    }
    const auto [first, end] = OrderedRange(low, high);
    return first < end ? end - 1 : -1;
}

void SymbolSpan::ForEach(int low, int high, const std::function<void(int n)>& take) const {
    const auto [first, end] = OrderedRange(low, high);
    for (int n = first; n < end; ++n) {
        take(n);
    }
    for (int n = ordered_; n < count_; ++n) {
        if (In(n, low, high)) {
            take(n);
        }
    }
}
