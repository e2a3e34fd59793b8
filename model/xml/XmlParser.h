// The reader behind XMLConverter::Parse: encoding detection and a bounded recursive-descent parser.
#pragma once

#include "model/xml/XMLNode.h"
#include "model/xml/XmlArena.h"
#include "model/xml/XmlChildSink.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// True when the text opens with an XML declaration that holds encoding="utf-8" (exactly so, letters
/// in any case) beginning within its first 100 bytes.
bool DeclaresUtf8(std::string_view text);

/// Brings file bytes into the UTF-8 the tree holds: text declared UTF-8 loses a byte-order mark and must
/// be well-formed (std::nullopt otherwise); any other text is read as ISO-8859-1 with bytes 0x80-0x9F as
/// Windows-1252. The text ends at its first NUL byte.
std::optional<std::string> DecodeXmlInput(std::string_view bytes);

/// Reads the root element of UTF-8 text. The parser never reads past the end of its input, keeps its
/// recursion within kMaxDepth nested elements, and gives null for any syntax fault. The elements below
/// the root and all texts are placed in an arena that the root takes over. With a sink, the children of
/// the elements it chooses are handed to it instead (XmlChildSink).
class XmlParser {
public:
    static constexpr int kMaxDepth = 1000;

    explicit XmlParser(std::string_view text, XmlChildSink* sink = nullptr) : text_(text), sink_(sink) {}

    /// The root element (what follows it is ignored), or null.
    std::unique_ptr<XMLNode> ParseRoot();

    /// After a null ParseRoot: what was wrong, and where in the text it was found.
    const std::string& ErrorReason() const { return errorReason_; }
    std::size_t ErrorOffset() const { return errorOffset_; }

private:
    /// Notes the first fault found (the innermost, as the recursion unwinds) and gives false.
    bool Fail(std::string reason);
    std::unique_ptr<XMLNode> ReadElement(int depth);
    bool SkipToStartTag(bool inProlog);
    bool ReadAttributesAndContent(XMLNode& node, int depth);
    bool ReadAttribute(XMLNode& node);
    bool ReadContent(XMLNode& node, int depth);
    bool CollectContent(const XMLNode& node, int depth, std::vector<std::unique_ptr<XMLItem>>& children);
    bool StreamElement(const XMLNode& parent, int depth);
    bool ReadEndTag(const XMLNode& node);
    std::string_view ReadName();
    void SkipWhitespace(bool passHighBytes = false);
    bool AtEnd() const { return pos_ >= text_.size(); }
    bool At(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    std::string_view text_;
    XmlChildSink* sink_ = nullptr;
    std::size_t pos_ = 0;
    /// The arena of the tree being read, and the one the children handed to the sink are read into; both
    /// declared before the pending lists, which hold items in them.
    std::unique_ptr<XmlArena> treeArena_;
    std::unique_ptr<XmlArena> scratchArena_;
    /// How many children the scratch arena has held; it is renewed after kScratchChildren.
    int scratchChildren_ = 0;
    /// The arena new items go to: the tree's, or the scratch arena while a child for the sink is read.
    XmlArena* arena_ = nullptr;
    std::string errorReason_;
    std::size_t errorOffset_ = 0;
    /// The children read so far of the element open at each depth; they are handed to the element
    /// at its end tag, so that its child list is allocated once at its final size.
    /// A deque, so that growing it for deeper levels leaves the lists of the outer ones in place.
    std::deque<std::vector<std::unique_ptr<XMLItem>>> pending_;
};
