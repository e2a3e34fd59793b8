// Plain lists of unsigned 32-bit numbers: time points, phrase starts and tuplet lengths.
#pragma once

#include "model/lists/Objektliste.h"

#include <cstdint>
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

/// Time points of a section in 1/48 units.
class Zeitpunktliste : public UIntArray {};

/// Phrase starts of a section.
class Phrasenliste : public UIntArray {};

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
};
