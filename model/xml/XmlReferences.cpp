// Character and entity references of XML text.
#include "model/xml/XmlReferences.h"

#include "model/xml/TextEncoding.h"

#include <array>
#include <cstddef>
#include <optional>

namespace {

struct PredefinedEntity {
    std::string_view name;
    char character;
};

constexpr std::array<PredefinedEntity, 5> kPredefinedEntities = {{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
}};

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code point of the numeric reference whose text (after "&#") starts at body; on success
// `length` is the number of bytes from body to and including the ';'.
std::optional<char32_t> ReadNumericReference(std::string_view body, std::size_t& length) {
    std::size_t pos = 0;
    int base = 10;
    if (!body.empty() && body[0] == 'x') {
        base = 16;
        pos = 1;
    }
    const std::size_t firstDigit = pos;
    char32_t value = 0;
    bool tooLarge = false;
    for (; pos < body.size(); ++pos) {
        const int digit = DigitValue(body[pos], base);
        if (digit < 0) {
            break;
        }
        // Stop growing once out of range so a long run of digits cannot overflow.
        value = tooLarge ? value : value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
        tooLarge = tooLarge || value > 0x10FFFF;
    }
    if (pos == firstDigit || pos >= body.size() || body[pos] != ';') {
        return std::nullopt;
    }
    if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    length = pos + 1;
    return value;
}

// Decodes the reference starting with the '&' at raw[pos] into out and returns the number of bytes
// consumed, or 0 when no valid reference starts there.
std::size_t DecodeReferenceAt(std::string_view raw, std::size_t pos, std::string& out) {
    const std::string_view rest = raw.substr(pos + 1);
    if (!rest.empty() && rest[0] == '#') {
        std::size_t length = 0;
        const std::optional<char32_t> codePoint = ReadNumericReference(rest.substr(1), length);
        if (!codePoint) {
            return 0;
        }
        AppendUtf8(out, *codePoint);
        return 2 + length;
    }
    for (const PredefinedEntity& entity : kPredefinedEntities) {
        if (rest.size() > entity.name.size() && rest.substr(0, entity.name.size()) == entity.name &&
            rest[entity.name.size()] == ';') {
            out.push_back(entity.character);
            return 2 + entity.name.size();
        }
    }
    return 0;
}

// True for the bytes the escaper must look at: markup characters and the start of a multi-byte
// character that has to be checked for well-formedness.
bool NeedsEscapeCheck(char c, bool attributeValue) {
    return static_cast<unsigned char>(c) >= 0x80 || c == '&' || c == '<' || c == '>' ||
           (attributeValue && c == '"');
}

} // namespace

std::string DecodeXmlReferences(std::string_view raw) {
    // Most texts hold no reference at all and are taken as they stand.
    if (raw.find('&') == std::string_view::npos) {
        return std::string(raw);
    }
    std::string out;
    out.reserve(raw.size());
    std::size_t pos = 0;
    while (pos < raw.size()) {
        const std::size_t ampersand = raw.find('&', pos);
        if (ampersand == std::string_view::npos) {
            out.append(raw.substr(pos));
            break;
        }
        out.append(raw.substr(pos, ampersand - pos));
        const std::size_t consumed = DecodeReferenceAt(raw, ampersand, out);
        if (consumed == 0) {
            out.push_back('&');
            pos = ampersand + 1;
        } else {
            pos = ampersand + consumed;
        }
    }
    return out;
}

std::string EscapeXmlText(std::string_view text, bool attributeValue) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedXmlText(out, text, attributeValue);
    return out;
}

void AppendEscapedXmlText(std::string& out, std::string_view text, bool attributeValue) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Runs of plain ASCII, by far the most of any text, are copied whole.
        std::size_t end = pos;
        while (end < text.size() && !NeedsEscapeCheck(text[end], attributeValue)) {
            ++end;
        }
        out.append(text, pos, end - pos);
        pos = end;
        if (pos >= text.size()) {
            break;
        }
        const char c = text[pos];
        if (static_cast<unsigned char>(c) >= 0x80) {
            CopyUtf8Character(text, pos, out);
            continue;
        }
        ++pos;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += "&quot;";
        }
    }
}
