// The reader behind XMLConverter::Parse.
#include "model/xml/XmlParser.h"

#include "model/xml/TextEncoding.h"
#include "model/xml/XmlCharacters.h"
#include "model/xml/XmlReferences.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kDeclarationWindow = 100;
constexpr std::string_view kUtf8Declaration = "encoding=\"utf-8\"";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
/// The children handed to a sink share one scratch arena this many at a time: a fresh arena per child
/// would cost more than reading a short child, and a few dozen children stay within one arena block.
constexpr int kScratchChildren = 64;

bool IsHighByte(char c) {
    return static_cast<unsigned char>(c) > 127;
}

} // namespace

bool DeclaresUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (IsXmlWhitespace(text[pos]) || IsHighByte(text[pos]))) {
        ++pos;
    }
    // Only the declaration counts: a text or comment that merely mentions the encoding must not
    // change how the file is read.
    if (!text.substr(pos).starts_with("<?xml") || pos + 5 >= text.size() || !IsXmlWhitespace(text[pos + 5])) {
        return false;
    }
    const std::string_view declaration = text.substr(0, text.find('>', pos));
    for (std::size_t at = pos; at < declaration.size() && at < kDeclarationWindow; ++at) {
        if (platform::EqualsIgnoreAsciiCase(declaration.substr(at, kUtf8Declaration.size()),
                                            kUtf8Declaration)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> DecodeXmlInput(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    if (!DeclaresUtf8(bytes)) {
        return Windows1252ToUtf8(bytes);
    }
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    if (!IsValidUtf8(bytes)) {
        return std::nullopt;
    }
    return std::string(bytes);
}

std::unique_ptr<XMLNode> XmlParser::ParseRoot() {
    pos_ = 0;
    treeArena_ = std::make_unique<XmlArena>();
    arena_ = treeArena_.get();
    errorReason_.clear();
    if (!SkipToStartTag(true)) {
        return nullptr;
    }
    std::unique_ptr<XMLNode> root = ReadElement(1);
    scratchArena_.reset();
    if (root) {
        root->AdoptArena(std::move(treeArena_));
    }
    return root;
}

bool XmlParser::Fail(std::string reason) {
    if (errorReason_.empty()) {
        errorReason_ = std::move(reason);
        errorOffset_ = std::min(pos_, text_.size());
    }
    return false;
}

void XmlParser::SkipWhitespace(bool passHighBytes) {
    while (pos_ < text_.size() &&
           (IsXmlWhitespace(text_[pos_]) || (passHighBytes && IsHighByte(text_[pos_])))) {
        ++pos_;
    }
}

// Leaves pos_ at the name of the next start tag, passing over declarations, document-type lines and
// comments ("<?...>", "<!...>"). In the prolog, bytes above 127 count as whitespace so that a stray
// byte-order mark does no harm.
bool XmlParser::SkipToStartTag(bool inProlog) {
    for (;;) {
        SkipWhitespace(inProlog);
        if (!At('<')) {
            return Fail(AtEnd() ? "no element found" : "text before the first element");
        }
        ++pos_;
        SkipWhitespace();
        if (!At('?') && !At('!')) {
            return !AtEnd() || Fail("the text ends inside a tag");
        }
        const std::size_t close = text_.find('>', pos_);
        if (close == std::string_view::npos) {
            return Fail("a declaration or comment is not closed");
        }
        // A document type with declarations of its own ("<!DOCTYPE r [ ... ]>") is not read: its
        // entities could stand for anything.
        if (text_.substr(pos_).starts_with("!DOCTYPE") &&
            text_.substr(pos_, close - pos_).find('[') != std::string_view::npos) {
            return Fail("a document type definition (<!DOCTYPE ... [ ]>) is not read");
        }
        pos_ = close + 1;
    }
}

std::string_view XmlParser::ReadName() {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && IsXmlNameChar(text_[pos_], true)) {
        ++pos_;
        while (pos_ < text_.size() && IsXmlNameChar(text_[pos_], false)) {
            ++pos_;
        }
    }
    return text_.substr(start, pos_ - start);
}

// Reads an element whose start tag name begins at pos_.
std::unique_ptr<XMLNode> XmlParser::ReadElement(int depth) {
    if (depth > kMaxDepth) {
        Fail("elements are nested more than " + std::to_string(kMaxDepth) + " deep");
        return nullptr;
    }
    const std::string_view name = ReadName();
    if (name.empty() || AtEnd() || !(IsXmlWhitespace(text_[pos_]) || At('>') || At('/'))) {
        Fail(AtEnd() ? "the text ends inside a tag" : "a start tag is malformed");
        return nullptr;
    }
    // The root lives on the heap and owns the arena of everything below it.
    std::unique_ptr<XMLNode> node(depth == 1 ? new XMLNode(std::string(name))
                                             : XMLNode::MakeIn(*arena_, std::string(name)));
    if (!ReadAttributesAndContent(*node, depth)) {
        return nullptr;
    }
    return node;
}

bool XmlParser::ReadAttributesAndContent(XMLNode& node, int depth) {
    for (;;) {
        SkipWhitespace();
        if (AtEnd()) {
            return Fail("the text ends inside the start tag of <" + node.GetName() + ">");
        }
        if (At('/')) {
            ++pos_;
            if (!At('>')) {
                return Fail("the start tag of <" + node.GetName() + "> is malformed");
            }
            ++pos_;
            return true;
        }
        if (At('>')) {
            ++pos_;
            return ReadContent(node, depth);
        }
        if (!ReadAttribute(node)) {
            return false;
        }
    }
}

bool XmlParser::ReadAttribute(XMLNode& node) {
    const std::string_view name = ReadName();
    if (name.empty()) {
        return Fail("the start tag of <" + node.GetName() + "> is malformed");
    }
    SkipWhitespace();
    if (!At('=')) {
        return Fail("the attribute " + std::string(name) + " has no \"=\"");
    }
    ++pos_;
    SkipWhitespace();
    if (!At('"')) {
        return Fail("the value of the attribute " + std::string(name) + " is not in double quotes");
    }
    ++pos_;
    const std::size_t close = text_.find('"', pos_);
    if (close == std::string_view::npos) {
        return Fail("the value of the attribute " + std::string(name) + " is not closed");
    }
    node.SetAttribute(name, DecodeXmlReferences(text_.substr(pos_, close - pos_)));
    pos_ = close + 1;
    return true;
}

bool XmlParser::ReadContent(XMLNode& node, int depth) {
    const auto level = static_cast<std::size_t>(depth);
    if (pending_.size() <= level) {
        pending_.resize(level + 1);
    }
    std::vector<std::unique_ptr<XMLItem>>& children = pending_[level];
    children.clear();
    if (!CollectContent(node, depth, children) || !ReadEndTag(node)) {
        children.clear();
        return Fail("the element <" + node.GetName() + "> is not closed");
    }
    node.ReserveChildren(static_cast<int>(children.size()));
    for (std::unique_ptr<XMLItem>& child : children) {
        node.AddChild(std::move(child));
    }
    children.clear();
    return true;
}

// Reads texts and child elements up to the "</" of the end tag and leaves pos_ after it.
bool XmlParser::CollectContent(const XMLNode& node, int depth,
                               std::vector<std::unique_ptr<XMLItem>>& children) {
    const bool streamed = sink_ != nullptr && sink_->Streams(node, depth);
    // Whitespace right after the start tag is not part of the text.
    SkipWhitespace();
    for (;;) {
        const std::size_t open = text_.find('<', pos_);
        if (open == std::string_view::npos) {
            pos_ = text_.size();
            return false;
        }
        // The texts of an element whose children go to the sink are not kept.
        if (open > pos_ && !streamed) {
            children.emplace_back(
                CObString::MakeIn(*arena_, DecodeXmlReferences(text_.substr(pos_, open - pos_))));
        }
        pos_ = open;
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            pos_ += 2;
            return true;
        }
        if (streamed) {
            if (const std::size_t read = sink_->TakeText(node, text_.substr(pos_)); read > 0) {
                pos_ += read;
                continue;
            }
        }
        // A comment or declaration here must be followed by an element, as in the prolog.
        if (!SkipToStartTag(false)) {
            return false;
        }
        if (streamed) {
            if (!StreamElement(node, depth + 1)) {
                return false;
            }
            continue;
        }
        std::unique_ptr<XMLNode> child = ReadElement(depth + 1);
        if (!child) {
            return false;
        }
        children.push_back(std::move(child));
    }
}

// Reads the element at pos_ into the scratch arena, hands it to the sink and drops it.
bool XmlParser::StreamElement(const XMLNode& parent, int depth) {
    if (scratchArena_ == nullptr || scratchChildren_ == kScratchChildren) {
        // The children of the old arena are all gone by now: each lived only for its Take.
        scratchArena_ = std::make_unique<XmlArena>();
        scratchChildren_ = 0;
    }
    ++scratchChildren_;
    XmlArena* const treeArena = std::exchange(arena_, scratchArena_.get());
    std::unique_ptr<XMLNode> child = ReadElement(depth);
    arena_ = treeArena;
    if (!child) {
        return false;
    }
    sink_->Take(parent, *child);
    return true;
}

bool XmlParser::ReadEndTag(const XMLNode& node) {
    const std::size_t start = pos_;
    if (ReadName() != node.GetName()) {
        pos_ = start;
        return Fail("the end tag does not match <" + node.GetName() + ">");
    }
    SkipWhitespace();
    if (!At('>')) {
        return Fail("the end tag of <" + node.GetName() + "> is malformed");
    }
    ++pos_;
    return true;
}
