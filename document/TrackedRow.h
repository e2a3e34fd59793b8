// A row of the score (the symbols, the bar lines) that reports every change to the layout pass.
#pragma once

#include "document/RowChange.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

/// A vector whose every write goes through a member that reports what it may change (RowChange):
/// an entry by index, an insertion, an erasure; anything wider (a mutable walk over all entries, an
/// assignment) reports the whole row; only marks that the layout pass never reads are written
/// unreported (MarkAt). Reading never reports, so read through a const reference or the const members;
/// the iterators are const, which keeps a write from slipping past unreported.
///
/// A copy shares the entries with the row it was copied from until either side writes (the document's
/// undo snapshots take the row this way at no cost per entry): the first write through a row whose
/// entries are shared copies them. A mutable reference is therefore only good until the row is copied
/// again.
template <class T>
class TrackedRow {
public:
    using Storage = std::vector<T>;
    using const_iterator = typename Storage::const_iterator;

    TrackedRow() : items_(std::make_shared<Storage>()) {}
    TrackedRow(const TrackedRow& other) : items_(other.items_) {}
    TrackedRow& operator=(const TrackedRow& other) {
        if (this != &other) {
            items_ = other.items_;
            change_.Everything();
        }
        return *this;
    }
    TrackedRow& operator=(Storage&& items) {
        items_ = std::make_shared<Storage>(std::move(items));
        change_.Everything();
        return *this;
    }

    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    const T& operator[](std::size_t i) const { return (*items_)[i]; }
    const T& back() const { return items_->back(); }
    const_iterator begin() const { return items_->cbegin(); }
    const_iterator end() const { return items_->cend(); }
    const Storage& Items() const { return *items_; }

    /// Entry i for writing: reported as changed.
    T& operator[](std::size_t i) {
        change_.Touched(i, items_->size());
        return Own()[i];
    }
    /// Entry i for writing what the layout pass never reads (a symbol's annotation and highlight): not
    /// reported, so clearing the marks of a whole row after an edit leaves the pass to redo only what
    /// the edit moved.
    T& MarkAt(std::size_t i) { return Own()[i]; }
    /// Every entry for writing: the whole row is reported.
    Storage& MutableAll() {
        change_.Everything();
        return Own();
    }

    void insert(const_iterator at, T item) {
        const auto i = static_cast<std::size_t>(at - begin());
        Storage& items = Own();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
        change_.Inserted(i, 1, items.size());
    }
    void erase(const_iterator from, const_iterator to) {
        const auto i = static_cast<std::size_t>(from - begin());
        const auto j = static_cast<std::size_t>(to - begin());
        Storage& items = Own();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i),
                    items.begin() + static_cast<std::ptrdiff_t>(j));
        change_.Erased(i, items.size());
    }
    void erase(const_iterator at) { erase(at, at + 1); }
    /// Entries [from, to) give way to `items`.
    void Replace(std::size_t from, std::size_t to, Storage items) {
        Storage& own = Own();
        own.erase(own.begin() + static_cast<std::ptrdiff_t>(from),
                  own.begin() + static_cast<std::ptrdiff_t>(to));
        own.insert(own.begin() + static_cast<std::ptrdiff_t>(from), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
        change_.Inserted(from, items.size(), own.size());
    }
    void push_back(T item) {
        Storage& items = Own();
        items.push_back(std::move(item));
        change_.Inserted(items.size() - 1, 1, items.size());
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
        Storage& items = Own();
        items.emplace_back(std::forward<Args>(args)...);
        change_.Inserted(items.size() - 1, 1, items.size());
    }
    void clear() {
        // Entries shared with a copy stay with it: this row only lets go of them.
        if (items_.use_count() > 1) {
            items_ = std::make_shared<Storage>();
        } else {
            items_->clear();
        }
        change_.Everything();
    }
    void reserve(std::size_t count) { Own().reserve(count); }

    /// True when this row and `other` hold the same entries (shared, not merely equal).
    bool SharesItems(const TrackedRow& other) const { return items_ == other.items_; }

    const RowChange& Change() const { return change_; }
    void ClearChange() { change_.Clear(); }

private:
    /// The entries for writing: copied first when another row shares them.
    Storage& Own() {
        if (items_.use_count() > 1) {
            // With the room the row had: a copy of exact size would move to new memory at the next
            // insertion, and a long row's memory comes fresh from the system each time.
            auto copy = std::make_shared<Storage>();
            copy->reserve(items_->capacity());
            copy->assign(items_->begin(), items_->end());
            items_ = std::move(copy);
        }
        return *items_;
    }

    /// Never null.
    std::shared_ptr<Storage> items_;
    RowChange change_;
};
