// The character classes of the XML reader: whitespace and the characters of names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// Bytes 1-32 count as whitespace between and inside tags.
inline bool IsXmlWhitespace(char c) {
    return c >= 1 && c <= 32;
}

/// Per byte: 1 for a character that may begin a name, 2 for one that may follow (all of the first kind
/// and the digits). A table, because every tag's name is read twice byte by byte.
inline constexpr std::array<std::uint8_t, 256> kXmlNameChars = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool first =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-' || c == ':';
        const bool digit = c >= '0' && c <= '9';
        table[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>((first ? 1 : 0) | (first || digit ? 2 : 0));
    }
    return table;
}();

inline bool IsXmlNameChar(char c, bool first) {
    return (kXmlNameChars[static_cast<unsigned char>(c)] & (first ? 1 : 2)) != 0;
}
