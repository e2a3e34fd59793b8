// A request file's bytes as a tree, without the white space that only laid its elements out.
#include "exchange/requests/RequestTree.h"

#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"

#include <string>

namespace {

bool IsLayoutSpace(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool HasElementChild(const XMLNode& node) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (node.GetChild(i)->AsElement() != nullptr) {
            return true;
        }
    }
    return false;
}

/// A copy of the element without layout white space; the parser bounds the depth of the recursion.
std::unique_ptr<XMLNode> CopyWithoutLayout(const XMLNode& node) {
    auto copy = std::make_unique<XMLNode>(node.GetName());
    for (const XMLAttribute& attribute : node.GetAttributes()) {
        copy->SetAttribute(attribute.name, attribute.value);
    }
    const bool mixed = HasElementChild(node);
    copy->ReserveChildren(node.GetChildCount());
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const XMLItem* child = node.GetChild(i);
        if (const XMLNode* element = child->AsElement()) {
            copy->AddChild(CopyWithoutLayout(*element));
        } else if (const CObString* text = child->AsText(); !mixed || !IsLayoutSpace(text->GetString())) {
            copy->AddText(text->GetString());
        }
    }
    return copy;
}

} // namespace

std::unique_ptr<XMLNode> ParseRequestFile(std::string_view bytes, XmlParseError* error) {
    const std::unique_ptr<XMLNode> parsed = XMLConverter::Parse(bytes, error);
    return parsed ? CopyWithoutLayout(*parsed) : nullptr;
}

XMLNode* FindRequestElement(XMLNode& root) {
    for (int i = 0; i < root.GetChildCount(); ++i) {
        if (XMLNode* element = root.GetChild(i)->AsElement()) {
            return element;
        }
    }
    return nullptr;
}
