// Conversions between the byte encodings the program meets in files (UTF-8, ISO-8859-1, Windows-1252)
// and UTF-8 in memory or UTF-16 for callers that need wide text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Code page numbers as files and callers name them. The working code page (0) is UTF-8 on Linux.
inline constexpr unsigned kCodePageWorking = 0;
inline constexpr unsigned kCodePageWindows1252 = 1252;
inline constexpr unsigned kCodePageLatin1 = 28591;
inline constexpr unsigned kCodePageUtf8 = 65001;

/// Converts 8-bit text in the given code page to UTF-16. An empty text gives an empty result;
/// invalid UTF-8 (code pages 0 and 65001) or an unknown code page gives std::nullopt.
std::optional<std::u16string> ConvertToWide(unsigned codePage, std::string_view text);

/// Converts UTF-16 text to 8-bit text in the given code page. Characters a single-byte code page
/// cannot hold become '?' (its default character). An unpaired surrogate on the way to UTF-8, or an
/// unknown code page, gives std::nullopt.
std::optional<std::string> ConvertFromWide(unsigned codePage, std::u16string_view text);

/// Appends the UTF-8 form of a code point (which the caller has checked to be a Unicode scalar value).
void AppendUtf8(std::string& out, char32_t codePoint);

/// Decodes the UTF-8 sequence at text[pos] strictly (no overlong forms, surrogates or values above
/// U+10FFFF). On success advances pos past it; on failure leaves pos alone and returns std::nullopt.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

/// The position of the first byte above 0x7F, or the size of the text when it is all ASCII.
std::size_t FindNonAscii(std::string_view text);

/// True when the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
/// Where the first byte lies that begins no well-formed UTF-8 sequence; the text's size when there is none.
std::size_t FindInvalidUtf8(std::string_view text);

/// Appends the UTF-8 sequence at text[pos] and advances past it; a byte that begins no well-formed
/// sequence is appended as U+FFFD and passed over alone.
void CopyUtf8Character(std::string_view text, std::size_t& pos, std::string& out);

/// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

/// Where the first character of UTF-8 text lies that Windows-1252 has no byte for (ConvertFromWide
/// writes '?' for it), or the first byte that begins no well-formed UTF-8 sequence; the text's size when
/// every character has its byte, so that the text goes to Windows-1252 and back unchanged.
std::size_t FindNonWindows1252(std::string_view utf8);

/// Reads 8-bit text as ISO-8859-1 whose bytes 0x80-0x9F follow Windows-1252 (files written on Windows
/// use them); the five positions Windows-1252 leaves undefined stay the C1 code point of the same value.
std::string Windows1252ToUtf8(std::string_view text);
