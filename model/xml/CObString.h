// The text child of an XML element.
#pragma once

#include "model/xml/XMLItem.h"
#include "model/xml/XmlArena.h"

#include <string>
#include <utility>

/// One piece of text between the tags of an element, in UTF-8. Owned by the element it was added to.
class CObString final : public XMLItem {
public:
    explicit CObString(std::string text = {}) : XMLItem(Kind::Text), text_(std::move(text)) {}

    /// A text placed in the arena of a parsed tree (the parser's form); delete it like any other.
    static CObString* MakeIn(XmlArena& arena, std::string text) {
        return new (arena.Allocate(sizeof(CObString), alignof(CObString))) CObString(std::move(text), &arena);
    }

    const std::string& GetString() const { return text_; }

private:
    CObString(std::string text, XmlArena* arena) : XMLItem(Kind::Text, arena), text_(std::move(text)) {
        if (IsOnHeap(text_)) {
            OwnsHeapMemory();
        }
    }

    std::string text_;
};
