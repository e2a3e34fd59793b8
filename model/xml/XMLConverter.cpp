// Reading XML text into the program's own tree and writing a tree as XML text.
#include "model/xml/XMLConverter.h"

#include "model/xml/TextEncoding.h"
#include "model/xml/XmlParser.h"
#include "model/xml/XmlReferences.h"

#include <algorithm>
#include <cstddef>
#include <optional>

static_assert(XMLConverter::kMaxDepth == XmlParser::kMaxDepth);

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// ISO-8859-1 bytes for UTF-8 text; characters outside U+0020..U+00FF other than ASCII controls become
// numeric references. U+0080-U+009F are written as references too: a reader would take those bytes as
// Windows-1252 characters.
std::string Utf8ToLatin1WithReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = DecodeUtf8(text, pos);
        const char32_t codePoint = c ? *c : 0xFFFD;
        if (!c) {
            ++pos;
        }
        if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
            out.push_back(static_cast<char>(codePoint));
        } else {
            out += "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
        }
    }
    return out;
}

void AppendElement(std::string& out, const XMLNode& node, int indent) {
    const auto spaces = static_cast<std::size_t>(std::max(indent, 0));
    out.append(spaces, ' ');
    out += '<';
    out += node.GetName();
    for (const XMLAttribute& attribute : node.GetAttributes()) {
        out += ' ';
        out += attribute.name;
        out += "=\"";
        out += EscapeXmlText(attribute.value, true);
        out += '"';
    }
    const int count = node.GetChildCount();
    if (count == 0) {
        out += "/>";
        out += kLineEnd;
        return;
    }
    if (count == 1 && node.GetChild(0)->AsText() != nullptr) {
        out += '>';
        out += EscapeXmlText(node.GetChild(0)->AsText()->GetString(), false);
        out += "</" + node.GetName() + ">";
        out += kLineEnd;
        return;
    }
    out += '>';
    out += kLineEnd;
    for (int i = 0; i < count; ++i) {
        const XMLItem* child = node.GetChild(i);
        if (const XMLNode* element = child->AsElement()) {
            AppendElement(out, *element, indent + 2);
        } else {
            out += EscapeXmlText(child->AsText()->GetString(), false);
        }
    }
    out.append(spaces, ' ');
    out += "</" + node.GetName() + ">";
    out += kLineEnd;
}

} // namespace

std::unique_ptr<XMLNode> XMLConverter::Parse(std::string_view bytes) {
    const std::optional<std::string> text = DecodeXmlInput(bytes);
    if (!text) {
        return nullptr;
    }
    return XmlParser(*text).ParseRoot();
}

std::string XMLConverter::Write(const XMLNode* root, bool utf8, std::string_view docType) {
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
    out += WriteElement(root, 0);
    if (utf8) {
        // Texts and attribute values are well-formed already; names and the document-type line come
        // from code and are checked here so that the file always reads back.
        return IsValidUtf8(out) ? out : ReplaceInvalidUtf8(out);
    }
    return Utf8ToLatin1WithReferences(out);
}

std::string XMLConverter::WriteElement(const XMLNode* node, int indent) {
    std::string out;
    if (node != nullptr) {
        AppendElement(out, *node, indent);
    }
    return out;
}

std::string MakeXmlTagName(std::string_view name) {
    std::string tag(name);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}
