// A row of the score (the symbols, the bar lines) that reports every change to the layout pass.
#pragma once

#include "document/RowChange.h"

#include <cstddef>
#include <utility>
#include <vector>

/// A vector whose every write goes through a member that reports what it may change (RowChange):
/// an entry by index, an insertion, an erasure; anything wider (a mutable walk over all entries, an
/// assignment) reports the whole row. Reading never reports, so read through a const reference or the
/// const members; the iterators are const, which keeps a write from slipping past unreported.
template <class T>
class TrackedRow {
public:
    using Storage = std::vector<T>;
    using const_iterator = typename Storage::const_iterator;

    TrackedRow() = default;
    TrackedRow(const TrackedRow& other) : items_(other.items_) {}
    TrackedRow& operator=(const TrackedRow& other) {
        if (this != &other) {
            items_ = other.items_;
            change_.Everything();
        }
        return *this;
    }
    TrackedRow& operator=(Storage&& items) {
        items_ = std::move(items);
        change_.Everything();
        return *this;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T& back() const { return items_.back(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const Storage& Items() const { return items_; }

    /// Entry i for writing: reported as changed.
    T& operator[](std::size_t i) {
        change_.Touched(i, items_.size());
        return items_[i];
    }
    /// Every entry for writing: the whole row is reported.
    Storage& MutableAll() {
        change_.Everything();
        return items_;
    }

    void insert(const_iterator at, T item) {
        const auto i = static_cast<std::size_t>(at - items_.begin());
        items_.insert(at, std::move(item));
        change_.Inserted(i, 1, items_.size());
    }
    void erase(const_iterator from, const_iterator to) {
        const auto i = static_cast<std::size_t>(from - items_.begin());
        items_.erase(from, to);
        change_.Erased(i, items_.size());
    }
    void erase(const_iterator at) { erase(at, at + 1); }
    void push_back(T item) {
        items_.push_back(std::move(item));
        change_.Inserted(items_.size() - 1, 1, items_.size());
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
        items_.emplace_back(std::forward<Args>(args)...);
        change_.Inserted(items_.size() - 1, 1, items_.size());
    }
    void clear() {
        items_.clear();
        change_.Everything();
    }
    void reserve(std::size_t count) { items_.reserve(count); }

    const RowChange& Change() const { return change_; }
    void ClearChange() { change_.Clear(); }

private:
    Storage items_;
    RowChange change_;
};
