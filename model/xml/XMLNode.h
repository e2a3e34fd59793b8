// An element of the program's own XML tree: name, attributes and children.
#pragma once

#include "model/xml/CObString.h"
#include "model/xml/XMLItem.h"
#include "model/xml/XmlArena.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One attribute of an element; values are UTF-8 text without any escaping.
struct XMLAttribute {
    std::string name;
    std::string value;
};

/// An XML element. It owns its children (elements and texts) and so its whole subtree; the parent
/// pointer only observes. Attributes keep the order in which they were first set, which is the order
/// the writer uses; an element of many attributes finds them by an index of their names, so that setting
/// or finding one costs the same however many the element has. Nodes are neither copied nor moved, so
/// that the children's parent pointers stay valid: create them with std::make_unique.
///
/// A parsed tree keeps its elements below the root, their texts and their child lists in one arena that
/// the root owns, so that reading a large file and dropping its tree cost few heap allocations. Such
/// items never leave their tree: RemoveChildren hands out copies on the heap.
class XMLNode final : public XMLItem {
public:
    XMLNode() : XMLItem(Kind::Element) {}
    explicit XMLNode(std::string name) : XMLItem(Kind::Element), name_(std::move(name)) {}
    /// An element with one text child holding `text` (even an empty one).
    XMLNode(std::string name, std::string text);
    ~XMLNode() override;

    /// An element placed in `arena` (the parser's form); delete it like any other.
    static XMLNode* MakeIn(XmlArena& arena, std::string name);
    /// Takes over the arena that the items below this root live in; it goes when this node does,
    /// after them.
    void AdoptArena(std::unique_ptr<XmlArena> arena);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name);

    /// The element this node was added to; null for a root or a node not yet added.
    XMLNode* GetParent() const { return parent_; }

    // Attributes -------------------------------------------------------------------------------
    /// Adds the attribute, or replaces the value of an attribute of that name where it stands.
    void SetAttribute(std::string_view name, std::string value);
    /// The value of the attribute, or null when the element has none of that name.
    const std::string* GetAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const { return GetAttribute(name) != nullptr; }
    /// Removes the attribute; false when there was none.
    bool RemoveAttribute(std::string_view name);
    /// The attributes in order (of a parsed element, in the memory of its tree).
    using AttributeList = std::vector<XMLAttribute, XmlArenaAllocator<XMLAttribute>>;
    const AttributeList& GetAttributes() const { return attributes_; }

    // Children ---------------------------------------------------------------------------------
    /// Appends a child and takes ownership; an element child gets this node as its parent.
    /// Returns the child for further building, or null when handed null.
    template <std::derived_from<XMLItem> T>
    T* AddChild(std::unique_ptr<T> child) {
        T* added = child.get();
        AppendChild(std::move(child));
        return added;
    }
    /// Appends a new element child of that name.
    XMLNode* AddElement(std::string name) { return AddChild(std::make_unique<XMLNode>(std::move(name))); }
    /// Appends a new element child holding one text child.
    XMLNode* AddElement(std::string name, std::string text) {
        return AddChild(std::make_unique<XMLNode>(std::move(name), std::move(text)));
    }
    /// Appends a text child.
    CObString* AddText(std::string text) { return AddChild(std::make_unique<CObString>(std::move(text))); }

    /// Makes room for that many children in all, for builders that know the count beforehand.
    void ReserveChildren(int count);

    int GetChildCount() const { return static_cast<int>(children_.size()); }
    /// The child at index (0 <= index < GetChildCount()); an index outside is a programming error
    /// and gives null after the check.
    XMLItem* GetChild(int index);
    const XMLItem* GetChild(int index) const;

    /// All text children joined in order; text inside child elements is not included.
    std::string GetText() const;

    /// The first element child with exactly that name, or null.
    XMLNode* FindChild(std::string_view name);
    const XMLNode* FindChild(std::string_view name) const;
    /// Every element child with that name, in document order; the vector does not own them.
    std::vector<XMLNode*> FindChildren(std::string_view name);
    std::vector<const XMLNode*> FindChildren(std::string_view name) const;

    /// Destroys the last child of either kind; nothing when there are no children.
    void RemoveLastChild();
    /// Takes the element children of that name out of the tree, walking from the last child to the
    /// first (with firstOnly only the last match goes). The caller receives them in that order and
    /// destroys them by dropping the result. A child of a parsed tree is handed out as a copy on the
    /// heap (its arena stays with the tree).
    std::vector<std::unique_ptr<XMLNode>> RemoveChildren(std::string_view name, bool firstOnly = false);

private:
    using ChildList = std::vector<std::unique_ptr<XMLItem>, XmlArenaAllocator<std::unique_ptr<XMLItem>>>;

    /// A slot of the index of attributes: 1 + the place of an attribute among attributes_ (0: free) and
    /// the hash of its name, compared before the name.
    struct AttributeSlot {
        std::uint32_t entry = 0;
        std::uint32_t hash = 0;
    };
    /// What few elements have, kept apart so that the many elements of a parsed tree stay small: the
    /// arena a root owns, and the name index of an element with many attributes (16 or more), open
    /// addressing in a power of two of slots at least four times the number of attributes, placed by a
    /// hash under a key of the run's own, so that no names can be chosen to fill one stretch of it.
    struct Extras {
        std::unique_ptr<XmlArena> arena;
        std::vector<AttributeSlot> attributeSlots;
    };
    /// Where FindAttribute found a name: its place among attributes_ (attributes_.size() when the
    /// element has none of that name), and, with an index, the name's hash and the free slot where the
    /// search ended.
    struct AttributeFound {
        std::size_t place = 0;
        std::uint32_t hash = 0;
        std::size_t freeSlot = 0;
    };

    XMLNode(std::string name, XmlArena& arena);
    void AppendChild(std::unique_ptr<XMLItem> child);
    Extras& GetExtras();
    AttributeFound FindAttribute(std::string_view name) const;
    /// Enters the attribute just appended into the index at the free slot its search ended at; makes the
    /// index once the element has many attributes, and makes it anew, twice as large, when it is a
    /// quarter full.
    void IndexLastAttribute(const AttributeFound& found);
    /// Makes the index from the names, or drops it when the element has few attributes.
    void RebuildAttributeIndex();
    /// Puts the slot into the first free one from its hash on.
    static void EnterSlot(std::vector<AttributeSlot>& slots, const AttributeSlot& slot);

    /// Declared first, so that the arena goes after every member that may use its memory.
    std::unique_ptr<Extras> extras_;
    std::string name_;
    AttributeList attributes_;
    XMLNode* parent_ = nullptr;
    ChildList children_;
};

/// How many attributes this thread has looked at to find one by its name (SetAttribute, GetAttribute,
/// RemoveAttribute): each attribute whose name was compared with the name looked for, or, in the index of
/// an element with many attributes, whose place in the index was passed. The work of finding attributes,
/// which tests compare between elements of different sizes.
std::uint64_t XmlAttributesExamined();
