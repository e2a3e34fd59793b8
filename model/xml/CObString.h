// The text child of an XML element.
#pragma once

#include "model/xml/XMLItem.h"

#include <string>
#include <utility>

/// One piece of text between the tags of an element, in UTF-8. Owned by the element it was added to.
class CObString final : public XMLItem {
public:
    explicit CObString(std::string text = {}) : XMLItem(Kind::Text), text_(std::move(text)) {}

    const std::string& GetString() const { return text_; }

private:
    std::string text_;
};
