// What changed in one row of the score (a voice, the symbol row, the bar lines) since the layout pass
// last looked: enough for the next pass to redo only the part an edit touched.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

/// The changed part of a row as two numbers that stay right whatever is inserted or erased later:
/// the first index changed (every entry before it is untouched and at its old index) and how many
/// entries at the row's end are untouched (counted from the end, so inserting or erasing before them
/// does not move the count). A row nobody touched has `first` INT_MAX and `untouchedTail` INT_MAX.
/// Each report costs O(1); `generation` counts them, so equal generations mean no change at all.
struct RowChange {
    int first = INT_MAX;
    int untouchedTail = INT_MAX;
    std::uint64_t generation = 0;

    bool Untouched() const { return first == INT_MAX; }

    /// Entry i of a row of `size` entries may have changed.
    void Touched(std::size_t i, std::size_t size) {
        Mark(static_cast<long long>(i), static_cast<long long>(size) - static_cast<long long>(i) - 1);
    }
    /// `count` entries were inserted at i; the row now has `size` entries.
    void Inserted(std::size_t i, std::size_t count, std::size_t size) {
        Mark(static_cast<long long>(i),
             static_cast<long long>(size) - static_cast<long long>(i) - static_cast<long long>(count));
    }
    /// Entries from i on were erased; the row now has `size` entries.
    void Erased(std::size_t i, std::size_t size) {
        Mark(static_cast<long long>(i), static_cast<long long>(size) - static_cast<long long>(i));
    }
    /// Anything may have changed: the whole row counts as new.
    void Everything() { Mark(0, 0); }
    /// The layout pass has seen the row as it is.
    void Clear() {
        first = INT_MAX;
        untouchedTail = INT_MAX;
    }

private:
    void Mark(long long index, long long tail) {
        ++generation;
        first = static_cast<int>(std::clamp<long long>(std::min<long long>(first, index), 0, INT_MAX));
        untouchedTail =
            static_cast<int>(std::clamp<long long>(std::min<long long>(untouchedTail, tail), 0, INT_MAX));
    }
};
