// An element of the program's own XML tree.
#include "model/xml/XMLNode.h"

#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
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

void XMLNode::SetAttribute(std::string_view name, std::string value) {
    const auto found = std::find_if(attributes_.begin(), attributes_.end(),
                                    [name](const XMLAttribute& attribute) { return attribute.name == name; });
    XMLAttribute& set =
        found != attributes_.end() ? *found : attributes_.emplace_back(XMLAttribute{std::string(name), {}});
    set.value = std::move(value);
    if (IsOnHeap(set.name) || IsOnHeap(set.value)) {
        OwnsHeapMemory();
    }
}

const std::string* XMLNode::GetAttribute(std::string_view name) const {
    for (const XMLAttribute& attribute : attributes_) {
        if (attribute.name == name) {
            return &attribute.value;
        }
    }
    return nullptr;
}

bool XMLNode::RemoveAttribute(std::string_view name) {
    const auto found = std::find_if(attributes_.begin(), attributes_.end(),
                                    [name](const XMLAttribute& attribute) { return attribute.name == name; });
    if (found == attributes_.end()) {
        return false;
    }
    attributes_.erase(found);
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
