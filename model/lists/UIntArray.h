// Plain lists of unsigned 32-bit numbers: time points, phrase starts and tuplet lengths.
#pragma once

#include "model/lists/Objektliste.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

/// A growable array of unsigned 32-bit numbers with bounds-checked access
/// (InvalidArgumentError outside the array). It owns nothing beyond the numbers.
class UIntArray {
public:
    int GetSize() const { return static_cast<int>(values_.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return values_.empty(); }

    uint32_t GetAt(int i) const {
        CheckIndex(i);
        return values_[static_cast<std::size_t>(i)];
    }
    void SetAt(int i, uint32_t value) {
        CheckIndex(i);
        values_[static_cast<std::size_t>(i)] = value;
    }
    uint32_t operator[](int i) const { return GetAt(i); }

    int Add(uint32_t value) {
        values_.push_back(value);
        return GetSize() - 1;
    }
    void InsertAt(int i, uint32_t value) {
        if (i < 0 || i > GetSize()) {
            Throw(i);
        }
        values_.insert(values_.begin() + i, value);
    }
    void RemoveAt(int i) {
        CheckIndex(i);
        values_.erase(values_.begin() + i);
    }
    void RemoveAll() { values_.clear(); }

    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    bool operator==(const UIntArray&) const = default;

private:
    void CheckIndex(int i) const {
        if (i < 0 || i >= GetSize()) {
            Throw(i);
        }
    }
    [[noreturn]] void Throw(int i) const {
        throw InvalidArgumentError("array index " + std::to_string(i) + " outside an array of " +
                                   std::to_string(GetSize()));
    }

    std::vector<uint32_t> values_;
};

/// A list of times whose element access clamps the index into the list (like `Objektliste::GetAt`):
/// an index at or above the count gives the last element, a negative one the first; an empty list
/// throws InvalidArgumentError. Times compare with signed times as 64-bit numbers.
class ClampedTimeArray : public UIntArray {
public:
    uint32_t GetAt(int i) const { return UIntArray::GetAt(Clamp(i)); }
    uint32_t operator[](int i) const { return GetAt(i); }

protected:
    int Clamp(int i) const {
        if (i >= GetSize()) {
            i = GetSize() - 1;
        }
        return i < 0 ? 0 : i;
    }
    /// Element i (checked, not clamped) as a signed time.
    int64_t TimeAt(int i) const { return UIntArray::GetAt(i); }
    /// Test output: "<index><label><time>" per element, one a line.
    void DumpLines(std::ostream& out, const char* label) const {
        for (int i = 0; i < GetSize(); ++i) {
            out << i << label << TimeAt(i) << '\n';
        }
    }
};

/// Time points of a section in 1/48 units, ascending.
class Zeitpunktliste : public ClampedTimeArray {
public:
    /// Direction 1: the first index whose time is >= t; any other direction: the last index whose
    /// time is <= t; -1 when none. Found by bisection of the ascending list: the commands ask for every
    /// time point, so a walk made them cost the square of the piece's length.
    int FindIndex(int t, int direction) const {
        if (direction == 1) {
            const auto found = std::partition_point(
                begin(), end(), [t](uint32_t time) { return static_cast<int64_t>(time) < t; });
            return found == end() ? -1 : static_cast<int>(found - begin());
        }
        const auto after = std::partition_point(
            begin(), end(), [t](uint32_t time) { return static_cast<int64_t>(time) <= t; });
        return static_cast<int>(after - begin()) - 1;
    }

    /// Test output: "%d. Zeitpunkt = %d" per element.
    void Dump(std::ostream& out) const { DumpLines(out, ". Zeitpunkt = "); }
};

/// Phrase starts of the piece, ascending, ending with the score length.
class Phrasenliste : public ClampedTimeArray {
public:
    /// The phrase that contains t: i - 1 for the first index i whose start is greater than t; -1 when
    /// no start is greater (t at or after the score length that ends the list). Found by bisection of the
    /// ascending list.
    int FindPhrase(int t) const {
        const auto after = std::partition_point(
            begin(), end(), [t](uint32_t time) { return static_cast<int64_t>(time) <= t; });
        return after == end() ? -1 : static_cast<int>(after - begin()) - 1;
    }

    /// Test output: "%d. Phrasenanfang = %d" per element.
    void Dump(std::ostream& out) const { DumpLines(out, ". Phrasenanfang = "); }
};

/// Tuplet lengths.
class TriolenArray : public UIntArray {
public:
    /// The sum of all entries (0 for an empty array).
    uint64_t SumAll() const {
        uint64_t sum = 0;
        for (uint32_t v : *this) {
            sum += v;
        }
        return sum;
    }
    /// The first index whose running sum reaches s; -1 when none does.
    int FindIndexForSum(uint64_t s) const {
        uint64_t sum = 0;
        for (int i = 0; i < GetSize(); ++i) {
            sum += UIntArray::GetAt(i);
            if (sum >= s) {
                return i;
            }
        }
        return -1;
    }
};
