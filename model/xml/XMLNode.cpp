// An element of the program's own XML tree.
#include "model/xml/XMLNode.h"

#include "platform/Assert.h"
#include "platform/KeyedHash.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

XMLNode::XMLNode(std::string name, std::string text) : XMLItem(Kind::Element), name_(std::move(name)) {
    AddText(std::move(text));
}

XMLNode::XMLNode(std::string name, XmlArena& arena)
    : XMLItem(Kind::Element, &arena), name_(std::move(name)),
      attributes_(XmlArenaAllocator<XMLAttribute>(&arena)),
      children_(XmlArenaAllocator<std::unique_ptr<XMLItem>>(&arena)) {
    if (IsOnHeap(name_)) {
        OwnsHeapMemory();
    }
}

void XMLNode::SetName(std::string name) {
    name_ = std::move(name);
    if (IsOnHeap(name_)) {
        OwnsHeapMemory();
    }
}

XMLNode::~XMLNode() {
    // The children first: they may live in the arena this node owns.
    children_.clear();
}

XMLNode* XMLNode::MakeIn(XmlArena& arena, std::string name) {
    return new (arena.Allocate(sizeof(XMLNode), alignof(XMLNode))) XMLNode(std::move(name), arena);
}

namespace {

/// From this many attributes on, an element finds them by an index of their names; below, looking
/// through them all costs less than hashing the name.
constexpr std::size_t kIndexedFrom = 16;
/// The index has at least this many slots per attribute: with three in four slots free, a search passes
/// about one slot, and even the longest search of an element of thousands passes some ten or twenty.
constexpr std::size_t kSlotsPerAttribute = 4;

thread_local std::uint64_t attributesExamined = 0;

/// The hash of a name under this run's secret key: names that one file puts in one place of the index are
/// spread over it in every run (the standard library's string hash takes no key, so names it puts in one
/// place can be computed ahead).
std::uint32_t HashOf(std::string_view name) {
    return static_cast<std::uint32_t>(platform::KeyedHash(name));
}

// The kind checks of XMLItem, inline here for the loops over every child below.
const XMLNode* ElementOf(const XMLItem& item) {
    return item.GetKind() == XMLItem::Kind::Element ? static_cast<const XMLNode*>(&item) : nullptr;
}

const CObString* TextOf(const XMLItem& item) {
    return item.GetKind() == XMLItem::Kind::Text ? static_cast<const CObString*>(&item) : nullptr;
}

/// A copy of an element and its subtree on the heap.
std::unique_ptr<XMLNode> CopyToHeap(const XMLNode& node) {
    auto copy = std::make_unique<XMLNode>(node.GetName());
    for (const XMLAttribute& attribute : node.GetAttributes()) {
        copy->SetAttribute(attribute.name, attribute.value);
    }
    copy->ReserveChildren(node.GetChildCount());
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const XMLItem* child = node.GetChild(i);
        if (const XMLNode* element = child->AsElement()) {
            copy->AddChild(CopyToHeap(*element));
        } else if (const CObString* text = child->AsText()) {
            copy->AddText(text->GetString());
        }
    }
    return copy;
}

} // namespace

void XMLNode::AdoptArena(std::unique_ptr<XmlArena> arena) {
    GetExtras().arena = std::move(arena);
}

XMLNode::Extras& XMLNode::GetExtras() {
    if (extras_ == nullptr) {
        extras_ = std::make_unique<Extras>();
        OwnsHeapMemory();
    }
    return *extras_;
}

XMLNode::AttributeFound XMLNode::FindAttribute(std::string_view name) const {
    AttributeFound found{attributes_.size()};
    if (extras_ == nullptr || extras_->attributeSlots.empty()) {
        for (std::size_t i = 0; i < attributes_.size(); ++i) {
            ++attributesExamined;
            if (attributes_[i].name == name) {
                found.place = i;
                break;
            }
        }
        return found;
    }
    const std::vector<AttributeSlot>& slots = extras_->attributeSlots;
    found.hash = HashOf(name);
    std::size_t at = found.hash & (slots.size() - 1);
    for (; slots[at].entry != 0; at = (at + 1) & (slots.size() - 1)) {
        ++attributesExamined;
        if (slots[at].hash == found.hash && attributes_[slots[at].entry - 1].name == name) {
            found.place = slots[at].entry - 1;
            return found;
        }
    }
    found.freeSlot = at;
    return found;
}

void XMLNode::IndexLastAttribute(const AttributeFound& found) {
    if (attributes_.size() < kIndexedFrom) {
        return;
    }
    std::vector<AttributeSlot>& slots = GetExtras().attributeSlots;
    if (slots.empty()) {
        RebuildAttributeIndex();
        return;
    }
    slots[found.freeSlot] = {static_cast<std::uint32_t>(attributes_.size()), found.hash};
    if (kSlotsPerAttribute * attributes_.size() > slots.size()) {
        // Twice as many slots, filled from the hashes kept in the old ones.
        std::vector<AttributeSlot> old(2 * slots.size());
        old.swap(slots);
        for (const AttributeSlot& slot : old) {
            if (slot.entry != 0) {
                EnterSlot(slots, slot);
            }
        }
    }
}

void XMLNode::RebuildAttributeIndex() {
    if (attributes_.size() < kIndexedFrom) {
        if (extras_ != nullptr) {
            extras_->attributeSlots = {};
        }
        return;
    }
    std::vector<AttributeSlot>& slots = GetExtras().attributeSlots;
    slots.assign(std::bit_ceil(kSlotsPerAttribute * attributes_.size()), {});
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        EnterSlot(slots, {static_cast<std::uint32_t>(i + 1), HashOf(attributes_[i].name)});
    }
}

void XMLNode::EnterSlot(std::vector<AttributeSlot>& slots, const AttributeSlot& slot) {
    std::size_t at = slot.hash & (slots.size() - 1);
    while (slots[at].entry != 0) {
        at = (at + 1) & (slots.size() - 1);
    }
    slots[at] = slot;
}

void XMLNode::SetAttribute(std::string_view name, std::string value) {
    const AttributeFound found = FindAttribute(name);
    if (found.place == attributes_.size()) {
        attributes_.push_back(XMLAttribute{std::string(name), {}});
        IndexLastAttribute(found);
    }
    XMLAttribute& set = attributes_[found.place];
    set.value = std::move(value);
    if (IsOnHeap(set.name) || IsOnHeap(set.value)) {
        OwnsHeapMemory();
    }
}

const std::string* XMLNode::GetAttribute(std::string_view name) const {
    const std::size_t place = FindAttribute(name).place;
    return place < attributes_.size() ? &attributes_[place].value : nullptr;
}

bool XMLNode::RemoveAttribute(std::string_view name) {
    const std::size_t place = FindAttribute(name).place;
    if (place == attributes_.size()) {
        return false;
    }
    attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(place));
    // The places after it have moved: the index is made anew, at the cost the erasing had already.
    RebuildAttributeIndex();
    return true;
}

void XMLNode::AppendChild(std::unique_ptr<XMLItem> child) {
    if (!VARNEL_ASSERT(child != nullptr)) {
        return;
    }
    if (child->GetKind() == Kind::Element) {
        static_cast<XMLNode*>(child.get())->parent_ = this;
    }
    // A child from the heap is destroyed with this node, so an arena node holding one must be destroyed.
    if (child->GetArena() == nullptr) {
        OwnsHeapMemory();
    }
    children_.push_back(std::move(child));
}

void XMLNode::ReserveChildren(int count) {
    children_.reserve(static_cast<std::size_t>(std::max(count, 0)));
}

const XMLItem* XMLNode::GetChild(int index) const {
    if (!VARNEL_ASSERT(index >= 0 && index < GetChildCount())) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)].get();
}

XMLItem* XMLNode::GetChild(int index) {
    return const_cast<XMLItem*>(std::as_const(*this).GetChild(index));
}

std::string XMLNode::GetText() const {
    std::string text;
    for (const auto& child : children_) {
        if (const CObString* piece = TextOf(*child)) {
            text += piece->GetString();
        }
    }
    return text;
}

const XMLNode* XMLNode::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        const XMLNode* element = ElementOf(*child);
        if (element != nullptr && element->name_ == name) {
            return element;
        }
    }
    return nullptr;
}

XMLNode* XMLNode::FindChild(std::string_view name) {
    return const_cast<XMLNode*>(std::as_const(*this).FindChild(name));
}

std::vector<const XMLNode*> XMLNode::FindChildren(std::string_view name) const {
    std::vector<const XMLNode*> found;
    for (const auto& child : children_) {
        const XMLNode* element = ElementOf(*child);
        if (element != nullptr && element->name_ == name) {
            found.push_back(element);
        }
    }
    return found;
}

std::vector<XMLNode*> XMLNode::FindChildren(std::string_view name) {
    std::vector<XMLNode*> found;
    for (const XMLNode* element : std::as_const(*this).FindChildren(name)) {
        found.push_back(const_cast<XMLNode*>(element));
    }
    return found;
}

void XMLNode::RemoveLastChild() {
    if (!children_.empty()) {
        children_.pop_back();
    }
}

std::vector<std::unique_ptr<XMLNode>> XMLNode::RemoveChildren(std::string_view name, bool firstOnly) {
    std::vector<std::unique_ptr<XMLNode>> removed;
    for (std::size_t i = children_.size(); i-- > 0;) {
        XMLNode* element = children_[i]->AsElement();
        if (element == nullptr || element->name_ != name) {
            continue;
        }
        std::unique_ptr<XMLNode> taken(static_cast<XMLNode*>(children_[i].release()));
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        taken->parent_ = nullptr;
        // An element of a parsed tree lives in the tree's arena, which it must not outlive.
        removed.push_back(taken->GetArena() != nullptr ? CopyToHeap(*taken) : std::move(taken));
        if (firstOnly) {
            break;
        }
    }
    return removed;
}

std::uint64_t XmlAttributesExamined() {
    return attributesExamined;
}
