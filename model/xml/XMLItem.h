// A child of an XML element: either an element or a piece of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

class XMLNode;
class CObString;
class XmlArena;

/// Common base of the two kinds of child an `XMLNode` owns. Callers tell them apart with
/// `AsElement()` and `AsText()`, each null when the child is of the other kind.
///
/// An item lives on the heap (std::make_unique, the form every writer uses) or in the arena of a parsed
/// tree (XMLConverter::Parse). Deleting an item, as std::unique_ptr does, destroys it either way and gives
/// heap memory back; arena memory goes back with the arena, all at once. An item in an arena that owns
/// nothing outside it (its texts short enough to be kept inside their strings, no child from the heap)
/// is not even destroyed one by one: such an item registers with its arena as soon as it owns more
/// (OwnsHeapMemory), and only the registered ones are destroyed, which makes dropping a parsed tree of
/// millions of items cheap.
class XMLItem {
public:
    enum class Kind : std::uint8_t { Element, Text };

    virtual ~XMLItem() = default;
    XMLItem(const XMLItem&) = delete;
    XMLItem& operator=(const XMLItem&) = delete;

    Kind GetKind() const { return kind_; }
    XMLNode* AsElement();
    const XMLNode* AsElement() const;
    CObString* AsText();
    const CObString* AsText() const;

    /// The arena the item lives in; null for an item on the heap.
    XmlArena* GetArena() const { return arena_; }

    // A delete expression destroys the item and gives its memory back only when it came from the heap.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* memory) noexcept { ::operator delete(memory); }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(XMLItem* item, std::destroying_delete_t) noexcept;

protected:
    /// An item on the heap, or, with an arena, one placed in that arena's memory.
    explicit XMLItem(Kind kind, XmlArena* arena = nullptr) : kind_(kind), arena_(arena) {}

    /// For an item in an arena: it owns memory outside the arena now (a text of its own on the heap, a
    /// child from the heap), so it must be destroyed before the arena goes. Nothing for a heap item.
    void OwnsHeapMemory();
    /// True when the string keeps its text on the heap rather than inside itself.
    static bool IsOnHeap(const std::string& text) {
        const auto* inside = reinterpret_cast<const char*>(&text);
        return text.data() < inside || text.data() >= inside + sizeof(std::string);
    }

private:
    friend class XmlArena;

    Kind kind_;
    /// 1 + the item's place among its arena's registered items; 0 when not registered.
    std::uint32_t ownerSlot_ = 0;
    XmlArena* arena_ = nullptr;
};
