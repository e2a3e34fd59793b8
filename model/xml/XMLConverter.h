// Reading XML text into the program's own tree and writing a tree as XML text.
#pragma once

#include "model/xml/XMLNode.h"
#include "model/xml/XmlChildSink.h"

#include <memory>
#include <string>
#include <string_view>

/// Why text could not be read as XML: the fault, and the line (from 1) where it was found.
struct XmlParseError {
    std::string reason;
    int line = 0;
};

/// Parser and writer of the XML tree; it has no state, so its operations are static and an instance
/// may be created wherever one is wanted. The tree holds UTF-8; the file encoding is handled here.
class XMLConverter {
public:
    /// Deepest element nesting Parse accepts; deeper input is rejected rather than risking the stack.
    static constexpr int kMaxDepth = 1000;

    /// Reads the root element of file bytes, or gives null when they hold no readable element.
    /// Bytes whose XML declaration says encoding="utf-8" in the first 100 bytes are read as UTF-8
    /// (and must be well-formed); all others as ISO-8859-1 with 0x80-0x9F taken from Windows-1252.
    static std::unique_ptr<XMLNode> Parse(std::string_view bytes);
    /// The same; when the bytes hold no readable element, `error` (when given) says why and where.
    static std::unique_ptr<XMLNode> Parse(std::string_view bytes, XmlParseError* error);
    /// The same, handing the children of the elements `sink` chooses to it as they are read instead of
    /// keeping them in the tree (XmlChildSink); with a null sink, as above.
    static std::unique_ptr<XMLNode> Parse(std::string_view bytes, XmlParseError* error, XmlChildSink* sink);

    /// The whole file: declaration, the document-type line when one is given (empty means none), and
    /// the root element, with CR LF line ends. With `utf8` the file is UTF-8; otherwise it is
    /// ISO-8859-1 and every character outside it (and the C1 controls, which readers take as
    /// Windows-1252) is written as a numeric character reference.
    static std::string Write(const XMLNode* root, bool utf8, std::string_view docType = {});

    /// The opening lines of a file Write gives: the declaration and the document-type line, if any.
    /// Writers that stream their elements (XmlWriter) start with it and finish with EncodeFile.
    static std::string Prolog(bool utf8, std::string_view docType = {});
    /// The file bytes of the UTF-8 text of a whole file (prolog and root element), encoded as
    /// Write does: checked UTF-8 with `utf8`, otherwise ISO-8859-1 with numeric references.
    static std::string EncodeFile(std::string text, bool utf8);

    /// The UTF-8 text of one element and its subtree, indented by `indent` spaces, children two more;
    /// empty for null. For writers that put their own declaration in front.
    static std::string WriteElement(const XMLNode* node, int indent);
};

/// An element name made from an internal name: every '_' becomes '-' ("part_list" -> "part-list").
std::string MakeXmlTagName(std::string_view name);
