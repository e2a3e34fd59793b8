// The owning list that almost every collection of music data is built on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// Raised by bounds-checked element access outside a list (also `GetAt` on an empty list).
/// Callers that can meet an empty list test the count first; nothing in the lists catches it.
class InvalidArgumentError : public std::out_of_range {
public:
    explicit InvalidArgumentError(const std::string& what) : std::out_of_range(what) {}
};

/// The most comparisons and element moves together that `Objektliste::StableSort` makes on n elements:
/// one pass that finds the list out of order, then per halving of the list n comparisons and n moves,
/// about 2 n log2 n in all. Callers that account for their work compare with it.
inline std::uint64_t StableSortWorkBound(std::size_t n) {
    std::uint64_t halvings = 0;
    for (std::size_t width = 1; width < n; width *= 2) {
        ++halvings;
    }
    return 2 * static_cast<std::uint64_t>(n) * halvings + n;
}

/// A list that owns heap copies of its elements: `Add` copies the argument into a new element,
/// `RemoveAll` and destruction delete them. Element pointers stay valid until their element is
/// removed; `SetAt` changes an element in place. `GetAt` clamps the index into the list.
///
/// Each list has a growth step (64 unless a derived list sets another right after construction);
/// emptying the list keeps the step. Copying a list copies every element (deep copy), which
/// records that nest lists rely on.
template <typename T>
class Objektliste {
public:
    using value_type = T;

    Objektliste() = default;
    virtual ~Objektliste() = default;

    Objektliste(const Objektliste& other) : growBy_(other.growBy_) { CopyElementsFrom(other); }
    Objektliste& operator=(const Objektliste& other) {
        if (this != &other) {
            RemoveAll();
            CopyElementsFrom(other);
        }
        return *this;
    }
    Objektliste(Objektliste&&) noexcept = default;
    Objektliste& operator=(Objektliste&&) noexcept = default;

    int GetSize() const { return static_cast<int>(elements_.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return elements_.empty(); }

    int GetGrowBy() const { return growBy_; }
    void SetGrowBy(int step) { growBy_ = step > 0 ? step : 1; }

    /// Appends a copy of the element; returns its index.
    int Add(const T& element) {
        Reserve(elements_.size() + 1);
        elements_.push_back(std::make_unique<T>(element));
        return GetSize() - 1;
    }

    /// Copies the element over element i when i is below the count; otherwise nothing happens
    /// and the list does not grow. A negative index is an access outside the list.
    void SetAt(int i, const T& element) {
        if (i < 0) {
            ThrowOutside(i);
        }
        if (i < GetSize()) {
            *elements_[static_cast<std::size_t>(i)] = element;
        }
    }

    /// The element at i clamped into the list: at or above the count gives the last element,
    /// a negative index the first. Throws InvalidArgumentError on an empty list.
    T& GetAt(int i) { return ElementAt(Clamp(i)); }
    const T& GetAt(int i) const { return ElementAt(Clamp(i)); }

    /// Bounds-checked access without clamping.
    T& ElementAt(int i) {
        CheckIndex(i);
        return *elements_[static_cast<std::size_t>(i)];
    }
    const T& ElementAt(int i) const {
        CheckIndex(i);
        return *elements_[static_cast<std::size_t>(i)];
    }
    T& operator[](int i) { return ElementAt(i); }
    const T& operator[](int i) const { return ElementAt(i); }

    /// Inserts a copy of the element before index i (i == count appends).
    void InsertAt(int i, const T& element) {
        if (i < 0 || i > GetSize()) {
            ThrowOutside(i);
        }
        Reserve(elements_.size() + 1);
        elements_.insert(elements_.begin() + i, std::make_unique<T>(element));
    }

    /// Deletes the element at i and closes the gap.
    void RemoveAt(int i) {
        CheckIndex(i);
        elements_.erase(elements_.begin() + i);
    }

    /// Deletes every element; the growth step stays.
    void RemoveAll() { elements_.clear(); }

    /// Orders the elements by `less` (a strict weak order that cannot throw), keeping equal elements in
    /// their order. A list already in order is only checked: n - 1 comparisons. Otherwise a merge sort
    /// compares and moves each element at most once per halving of the list (about n log2 n each), with
    /// room for n more element pointers while it runs. Element pointers stay valid. Returns the number of
    /// element moves it made, for callers that account for the work.
    template <typename Less>
    std::uint64_t StableSort(Less less) {
        static_assert(std::is_nothrow_invocable_r_v<bool, Less&, const T&, const T&>,
                      "a comparison that throws would leave elements outside the list");
        const auto byElement = [&less](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
            return less(*a, *b);
        };
        if (std::is_sorted(elements_.begin(), elements_.end(), byElement)) {
            return 0;
        }
        return MergeSort(less);
    }

    // Iteration over the elements themselves (not the owning pointers).
    template <typename Ptr>
    class Iterator {
    public:
        explicit Iterator(Ptr p) : p_(p) {}
        auto& operator*() const { return **p_; }
        auto* operator->() const { return p_->get(); }
        Iterator& operator++() {
            ++p_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return p_ == other.p_; }
        bool operator!=(const Iterator& other) const { return p_ != other.p_; }

    private:
        Ptr p_;
    };
    using iterator = Iterator<typename std::vector<std::unique_ptr<T>>::iterator>;
    using const_iterator = Iterator<typename std::vector<std::unique_ptr<T>>::const_iterator>;
    iterator begin() { return iterator(elements_.begin()); }
    iterator end() { return iterator(elements_.end()); }
    const_iterator begin() const { return const_iterator(elements_.cbegin()); }
    const_iterator end() const { return const_iterator(elements_.cend()); }

private:
    int Clamp(int i) const {
        if (i >= GetSize()) {
            i = GetSize() - 1;
        }
        if (i < 0) {
            i = 0;
        }
        return i;
    }
    void CheckIndex(int i) const {
        if (i < 0 || i >= GetSize()) {
            ThrowOutside(i);
        }
    }
    [[noreturn]] void ThrowOutside(int i) const {
        throw InvalidArgumentError("list index " + std::to_string(i) + " outside a list of " +
                                   std::to_string(GetSize()));
    }
    // Storage grows by at least the growth step, and geometrically beyond it, so that filling a
    // long note grid stays linear.
    void Reserve(std::size_t needed) {
        if (needed > elements_.capacity()) {
            const std::size_t step = static_cast<std::size_t>(growBy_);
            elements_.reserve(std::max({needed, elements_.capacity() + step, elements_.capacity() * 2}));
        }
    }
    // Bottom-up merge sort between the list's storage and a buffer of the same size: each pass merges
    // neighbouring runs of `width` elements into runs of twice that width, taking from the left run on
    // equal elements, so the sort is stable.
    template <typename Less>
    std::uint64_t MergeSort(Less& less) {
        const std::size_t n = elements_.size();
        std::vector<std::unique_ptr<T>> buffer(n);
        std::vector<std::unique_ptr<T>>* from = &elements_;
        std::vector<std::unique_ptr<T>>* to = &buffer;
        std::uint64_t moves = 0;
        for (std::size_t width = 1; width < n; width *= 2) {
            for (std::size_t left = 0; left < n; left += 2 * width) {
                const std::size_t middle = std::min(left + width, n);
                const std::size_t right = std::min(middle + width, n);
                std::size_t i = left;
                std::size_t j = middle;
                for (std::size_t k = left; k < right; ++k) {
                    const bool takeRight = i == middle || (j < right && less(*(*from)[j], *(*from)[i]));
                    (*to)[k] = std::move((*from)[takeRight ? j++ : i++]);
                }
            }
            moves += n;
            std::swap(from, to);
        }
        if (from != &elements_) {
            elements_.swap(buffer);
        }
        return moves;
    }
    void CopyElementsFrom(const Objektliste& other) {
        Reserve(other.elements_.size());
        for (const auto& element : other.elements_) {
            elements_.push_back(std::make_unique<T>(*element));
        }
    }

    std::vector<std::unique_ptr<T>> elements_;
    int growBy_ = 64;
};
