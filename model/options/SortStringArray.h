// A growable array of strings that can sort itself, used for the file lists of a style entry.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

/// An ordered list of UTF-8 strings it owns. Indexes are checked: an index outside the array is a
/// programming error (reads then give an empty string, writes do nothing).
class SortStringArray {
public:
    SortStringArray() = default;
    SortStringArray(std::initializer_list<std::string> strings) : strings_(strings) {}

    int GetSize() const { return static_cast<int>(strings_.size()); }
    bool IsEmpty() const { return strings_.empty(); }
    /// Appends a string and returns its index.
    int Add(std::string text);
    const std::string& GetAt(int index) const;
    void SetAt(int index, std::string text);
    void RemoveAt(int index);
    void RemoveAll() { strings_.clear(); }

    /// Sorts in ascending byte order, so upper-case letters come before lower-case ones.
    void Sort();

    auto begin() const { return strings_.begin(); }
    auto end() const { return strings_.end(); }
    bool operator==(const SortStringArray&) const = default;

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < GetSize(); }

    std::vector<std::string> strings_;
};
