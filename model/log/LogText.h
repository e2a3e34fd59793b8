// Conversions of the log's input texts (UTF-8 and wide characters) into the UTF-16 the log file holds.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

/// UTF-8 to UTF-16, at most maxUnits code units (a surrogate pair is never split); each byte of an
/// invalid sequence becomes U+FFFD.
std::u16string LogUtf8ToUtf16(std::string_view text, std::size_t maxUnits = std::u16string::npos);

/// Wide characters (UTF-32 on this system) to UTF-16, at most maxUnits code units; values that are no
/// Unicode scalar become U+FFFD.
std::u16string LogWideToUtf16(std::wstring_view text, std::size_t maxUnits = std::u16string::npos);

/// UTF-16 as little-endian bytes, the log file's encoding.
std::string LogUtf16Bytes(std::u16string_view text);

/// Longest message the printf and trace forms produce; a longer one is cut (the cut never splits a
/// UTF-8 sequence).
inline constexpr std::size_t kLogMaxFormattedLength = 5000;

/// printf into at most kLogMaxFormattedLength bytes; a null format gives "".
std::string LogFormatLimited(const char* format, std::va_list args);
/// wprintf into at most kLogMaxFormattedLength characters; a null format gives "".
std::wstring LogFormatLimitedW(const wchar_t* format, std::va_list args);
