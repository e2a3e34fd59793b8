// Conversions of the log's input texts (UTF-8 and wide characters) into the UTF-16 the log file holds.
#include "model/log/LogText.h"

#include "model/xml/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>

namespace {

// Turns log messages into the code units and bytes that go to the log file. Both converters feed
// code points one at a time through AppendCodePoint, which enforces the unit limit and replaces
// values that are no scalar; the first code point that does not fit ends the conversion. The two
// formatters expand a printf format into a fixed stack buffer, which bounds the length of a
// message. No state is kept between calls.
constexpr char32_t kReplacement = 0xFFFD;

/// Appends one code point; false (nothing appended) when it would pass maxUnits.
bool AppendCodePoint(std::u16string& out, char32_t cp, std::size_t maxUnits) {
    // A lone surrogate value, such as 0xD800 from a wide string, would be invalid UTF-16 if
    // written out.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        cp = kReplacement;
    }
    const std::size_t units = cp >= 0x10000 ? 2 : 1;
    // With maxUnits 19 and 18 units present, a pair would make 20 and is refused whole.
    if (out.size() + units > maxUnits) {
        return false;
    }
    if (units == 2) {
        // U+1F600 leaves 0xF600 here; its upper bits 0x3D give 0xD83D and its low ten bits 0x200
        // give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
    return true;
}

/// The length of text without an incomplete UTF-8 sequence at its end.
std::size_t CompleteUtf8Length(const char* text, std::size_t length) {
    std::size_t continuations = 0;
    while (continuations < 3 && continuations < length &&
           (static_cast<unsigned char>(text[length - 1 - continuations]) & 0xC0) == 0x80) {
        ++continuations;
    }
    // No lead byte was found, or the text is empty; going on would wrap leadIndex below zero.
    if (continuations == length) {
        return length;
    }
    const std::size_t leadIndex = length - 1 - continuations;
    const auto lead = static_cast<unsigned char>(text[leadIndex]);
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Text ending in E2 82 has one continuation byte but its lead needs three bytes in all, so the
    // cut falls before E2.
    return continuations + 1 < needed ? leadIndex : length;
}

} // namespace

std::u16string LogUtf8ToUtf16(std::string_view text, std::size_t maxUnits) {
    std::u16string out;
    out.reserve(std::min(text.size(), maxUnits));
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> cp = DecodeUtf8(text, pos);
        if (!AppendCodePoint(out, cp.value_or(kReplacement), maxUnits)) {
            break;
        }
        // The loop relies on DecodeUtf8 to move pos past a valid sequence; after a failure it must
        // step here or it would never end.
        if (!cp) {
            ++pos;
        }
    }
    return out;
}

std::u16string LogWideToUtf16(std::wstring_view text, std::size_t maxUnits) {
    std::u16string out;
    out.reserve(std::min(text.size(), maxUnits));
    for (wchar_t c : text) {
        if (!AppendCodePoint(out, static_cast<char32_t>(c), maxUnits)) {
            break;
        }
    }
    return out;
}

std::string LogUtf16Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string LogFormatLimited(const char* format, std::va_list args) {
    if (format == nullptr) {
        return {};
    }
    char buffer[kLogMaxFormattedLength + 1];
    // The result is the full length the message wanted, not what was stored: 5000 still fits, 5001
    // means the buffer holds a cut text.
    const int wanted = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (wanted < 0) {
        return {};
    }
    const auto length = static_cast<std::size_t>(wanted);
    if (length <= kLogMaxFormattedLength) {
        return std::string(buffer, length);
    }
    return std::string(buffer, CompleteUtf8Length(buffer, kLogMaxFormattedLength));
}

std::wstring LogFormatLimitedW(const wchar_t* format, std::va_list args) {
    if (format == nullptr) {
        return {};
    }
    // Zeroed, because after a failure the buffer holds what was written without a terminator.
    wchar_t buffer[kLogMaxFormattedLength + 1] = {};
    // Unlike vsnprintf, this returns a negative value when the text does not fit, so an overlong
    // message is taken from the buffer up to its terminator.
    const int written = std::vswprintf(buffer, kLogMaxFormattedLength + 1, format, args);
    buffer[kLogMaxFormattedLength] = L'\0';
    return written >= 0 ? std::wstring(buffer, static_cast<std::size_t>(written)) : std::wstring(buffer);
}
