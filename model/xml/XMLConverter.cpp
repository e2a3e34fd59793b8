// Reading XML text into the program's own tree and writing a tree as XML text.
#include "model/xml/XMLConverter.h"

#include "model/xml/TextEncoding.h"
#include "model/xml/XmlParser.h"
#include "model/xml/XmlWriter.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

static_assert(XMLConverter::kMaxDepth == XmlParser::kMaxDepth);

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// ISO-8859-1 bytes for UTF-8 text; characters outside U+0020..U+00FF other than ASCII controls become
// numeric references. U+0080-U+009F are written as references too: a reader would take those bytes as
// Windows-1252 characters.
std::string Utf8ToLatin1WithReferences(std::string text) {
    std::size_t pos = FindNonAscii(text);
    if (pos == text.size()) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    out.append(text, 0, pos);
    while (pos < text.size()) {
        const std::size_t asciiEnd = pos + FindNonAscii(std::string_view(text).substr(pos));
        out.append(text, pos, asciiEnd - pos);
        pos = asciiEnd;
        if (pos >= text.size()) {
            break;
        }
        const std::optional<char32_t> c = DecodeUtf8(text, pos);
        const char32_t codePoint = c ? *c : 0xFFFD;
        if (!c) {
            ++pos;
        }
        if (codePoint >= 0xA0 && codePoint <= 0xFF) {
            out.push_back(static_cast<char>(codePoint));
        } else {
            out += "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
        }
    }
    return out;
}

void SetParseError(XmlParseError* error, std::string_view text, std::size_t offset, std::string reason) {
    if (error == nullptr) {
        return;
    }
    offset = std::min(offset, text.size());
    error->reason = reason.empty() ? "no readable element" : std::move(reason);
    error->line = 1 + static_cast<int>(
                          std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string HexByte(std::string_view text, std::size_t at) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

} // namespace

std::unique_ptr<XMLNode> XMLConverter::Parse(std::string_view bytes) {
    return Parse(bytes, nullptr);
}

std::unique_ptr<XMLNode> XMLConverter::Parse(std::string_view bytes, XmlParseError* error) {
    return Parse(bytes, error, nullptr);
}

std::unique_ptr<XMLNode> XMLConverter::Parse(std::string_view bytes, XmlParseError* error,
                                             XmlChildSink* sink) {
    const std::string_view untilNul = bytes.substr(0, bytes.find('\0'));
    std::optional<std::string> decoded;
    // Text of ASCII alone reads the same in every encoding the reader knows: it is parsed where it
    // lies instead of being copied.
    if (FindNonAscii(untilNul) != untilNul.size()) {
        decoded = DecodeXmlInput(bytes);
        if (!decoded) {
            const std::size_t at = FindInvalidUtf8(untilNul);
            SetParseError(error, untilNul, at,
                          "the text is declared UTF-8 but byte " + HexByte(untilNul, at) +
                              " begins no UTF-8 character");
            return nullptr;
        }
    }
    const std::string_view text = decoded ? std::string_view(*decoded) : untilNul;
    XmlParser parser(text, sink);
    std::unique_ptr<XMLNode> root = parser.ParseRoot();
    if (!root) {
        SetParseError(error, text, parser.ErrorOffset(), parser.ErrorReason());
    }
    return root;
}

std::string XMLConverter::Prolog(bool utf8, std::string_view docType) {
    std::string out = "<?xml version=\"1.0\" encoding=\"";
    out += utf8 ? "UTF-8" : "ISO-8859-1";
    out += '"';
    if (docType.empty()) {
        out += " standalone=\"yes\"";
    }
    out += "?>";
    out += kLineEnd;
    if (!docType.empty()) {
        out += docType;
        out += kLineEnd;
    }
    return out;
}

std::string XMLConverter::EncodeFile(std::string text, bool utf8) {
    if (utf8) {
        // Texts and attribute values are well-formed already; names and the document-type line come
        // from code and are checked here so that the file always reads back.
        return IsValidUtf8(text) ? text : ReplaceInvalidUtf8(text);
    }
    return Utf8ToLatin1WithReferences(std::move(text));
}

std::string XMLConverter::Write(const XMLNode* root, bool utf8, std::string_view docType) {
    XmlWriter writer(0, Prolog(utf8, docType));
    if (root != nullptr) {
        writer.Tree(*root);
    }
    return EncodeFile(writer.Take(), utf8);
}

std::string XMLConverter::WriteElement(const XMLNode* node, int indent) {
    XmlWriter writer(indent);
    if (node != nullptr) {
        writer.Tree(*node);
    }
    return writer.Take();
}

std::string MakeXmlTagName(std::string_view name) {
    std::string tag(name);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}
