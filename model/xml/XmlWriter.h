// A writer that appends XML elements to one text as they are handed to it, without building a tree.
#pragma once

#include "model/xml/XMLNode.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Writes elements, attributes and texts as UTF-8 into one growing string, in the layout of the
/// tree writer: each element on its own line indented two spaces per level, an element without
/// children as "<name/>", an element whose only child is a text on one line, and CR LF line ends.
/// Since that layout depends on what follows a start tag, the start tag is finished when the first
/// child or the end arrives. Texts and attribute values are escaped; names are written as given.
/// Calls must nest properly: Attribute only directly after StartElement, EndElement once per
/// StartElement. The writer owns its text until Take hands it over.
class XmlWriter {
public:
    /// The root element is indented by `indent` spaces (negative counts as 0), each level two more.
    /// The elements follow `start` (a file's prolog, say), which is kept as it is.
    explicit XmlWriter(int indent = 0, std::string start = {});

    /// Reserves room for the whole text, so that a large file grows without copies.
    void Reserve(std::size_t size);

    void StartElement(std::string_view name);
    /// An attribute of the element just started.
    void Attribute(std::string_view name, std::string_view value);
    void IntAttribute(std::string_view name, int value);
    /// A text child of the open element.
    void Text(std::string_view text);
    void EndElement();

    /// An element holding one text child (even an empty one).
    void TextElement(std::string_view name, std::string_view text);
    /// An element holding the decimal form ("%i") of the number.
    void IntElement(std::string_view name, int value);
    /// The element and its subtree, as a child of the open element (or as the root).
    void Tree(const XMLNode& node);

    /// The text written so far, after closing every element still open; the writer is empty after.
    std::string Take();

private:
    /// An element whose end has not been written. Its name stays in the text, found by position.
    struct OpenElement {
        std::size_t nameStart;
        std::size_t nameSize;
        int children = 0;
        /// Whether the first child is a text, and where it begins: a line break goes in front of it
        /// when more children follow.
        bool firstIsText = false;
        std::size_t firstTextStart = 0;
    };

    /// Finishes the open element's start tag before a child of the given kind is written.
    void BeforeChild(bool text);
    void AppendIndent(std::size_t depth);

    std::string out_;
    std::vector<OpenElement> open_;
    int indent_;
};
