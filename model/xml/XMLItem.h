// A child of an XML element: either an element or a piece of text.
#pragma once

class XMLNode;
class CObString;

/// Common base of the two kinds of child an `XMLNode` owns. Callers tell them apart with
/// `AsElement()` and `AsText()`, each null when the child is of the other kind.
class XMLItem {
public:
    enum class Kind { Element, Text };

    virtual ~XMLItem() = default;
    XMLItem(const XMLItem&) = delete;
    XMLItem& operator=(const XMLItem&) = delete;

    Kind GetKind() const { return kind_; }
    XMLNode* AsElement();
    const XMLNode* AsElement() const;
    CObString* AsText();
    const CObString* AsText() const;

protected:
    explicit XMLItem(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
};
