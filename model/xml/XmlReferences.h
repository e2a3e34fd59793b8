// Character and entity references of XML text: escaping for the writer, decoding for the parser.
#pragma once

#include <string>
#include <string_view>

/// Replaces the five predefined entity references and numeric character references (decimal and
/// hexadecimal) by the UTF-8 characters they stand for. An '&' that starts no such reference, and a
/// numeric reference to 0, a surrogate or a value above U+10FFFF, stay as they are.
std::string DecodeXmlReferences(std::string_view raw);

/// Escapes UTF-8 text for the writer: '&', '<' and '>' always, '"' too when the text is an attribute
/// value. Bytes that are not well-formed UTF-8 become U+FFFD, so the file stays readable.
std::string EscapeXmlText(std::string_view text, bool attributeValue);

/// Appends the escaped form of the text (as EscapeXmlText gives it) to `out`.
void AppendEscapedXmlText(std::string& out, std::string_view text, bool attributeValue);
