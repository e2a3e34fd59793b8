// The memory of one parsed XML tree: its elements, texts and child lists, taken in large blocks and
// given back all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class XMLItem;

/// Hands out memory for the items of one parsed tree from blocks of a quarter mebibyte and gives the
/// blocks back only when it is destroyed, to a pool the next tree takes them from. A file of tens of
/// thousands of notes parses into millions of small items; taking them one by one from the heap, and giving
/// them back one by one, cost more than reading the file. The root element owns the arena of its tree
/// (XMLNode); every item in it dies before the arena does. Not thread-safe, like the tree.
class XmlArena {
public:
    XmlArena() = default;
    /// Destroys the registered items still there, then gives the blocks back; those of the usual size are
    /// kept for the next tree (up to a limit).
    ~XmlArena();
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    /// Memory for `size` bytes aligned to `alignment` (a power of two up to that of max_align_t).
    void* Allocate(std::size_t size, std::size_t alignment) {
        const std::size_t skip = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        if (next_ == nullptr || skip + size > left_) {
            return AllocateInNewBlock(size, alignment);
        }
        std::byte* at = next_ + skip;
        next_ = at + size;
        left_ -= skip + size;
        return at;
    }

    /// An item in this arena that owns memory outside it: the arena destroys it at its end unless it is
    /// destroyed (and unregistered) before. Every other item of the arena is never destroyed one by one.
    void Register(XMLItem& item);
    void Unregister(XMLItem& item);

private:
    void* AllocateInNewBlock(std::size_t size, std::size_t alignment);

    struct Block {
        std::unique_ptr<std::byte[]> memory;
        std::size_t size = 0;
    };
    std::vector<Block> blocks_;
    /// The registered items; a slot is null once its item was destroyed.
    std::vector<XMLItem*> owners_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

/// An allocator for the containers of arena items: from the arena when it has one, from the heap
/// otherwise. Deallocating arena memory does nothing (the arena frees it at its end).
template <class T>
class XmlArenaAllocator {
public:
    using value_type = T;

    XmlArenaAllocator() noexcept = default;
    explicit XmlArenaAllocator(XmlArena* arena) noexcept : arena_(arena) {}
    template <class U>
    XmlArenaAllocator(const XmlArenaAllocator<U>& other) noexcept : arena_(other.Arena()) {}

    T* allocate(std::size_t n) {
        if (arena_ == nullptr) {
            return std::allocator<T>().allocate(n);
        }
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (arena_ == nullptr) {
            std::allocator<T>().deallocate(p, n);
        }
    }

    XmlArena* Arena() const noexcept { return arena_; }

    // A container keeps the allocator it was made with: a child list in an arena stays there.
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;

    template <class U>
    bool operator==(const XmlArenaAllocator<U>& other) const noexcept {
        return arena_ == other.Arena();
    }

private:
    XmlArena* arena_ = nullptr;
};
