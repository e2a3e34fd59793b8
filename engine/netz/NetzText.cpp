// Numbers, tokens and lines of the network and pattern text files, read and written in the C locale.
#include "engine/netz/NetzText.h"

#include "platform/Assert.h"
#include "platform/RegularFile.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace netztext {
namespace {

// Large enough for "%f" of any double: 309 integer digits, the sign, the point and the decimals.
constexpr std::size_t kNumberBufferSize = 400;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void AppendChars(std::string& text, double value, std::chars_format format, int precision) {
    char buffer[kNumberBufferSize];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (!VARNEL_ASSERT(result.ec == std::errc())) {
        text += '0';
        return;
    }
    text.append(buffer, result.ptr);
}

// The "C" locale as an object, so that number reading never depends on the process locale (which
// another thread may change at any time).
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtod in the C locale; `consumed` receives the length of the number read (0 when there was none).
double ScanDouble(std::string_view text, std::size_t& consumed) {
    const std::string copy(text);
    char* end = nullptr;
    const locale_t locale = CLocale();
    const double value = locale != static_cast<locale_t>(nullptr) ? strtod_l(copy.c_str(), &end, locale)
                                                                  : std::strtod(copy.c_str(), &end);
    consumed = static_cast<std::size_t>(end - copy.c_str());
    return consumed > 0 ? value : 0.0;
}

float ToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Sign and digits at the start of `text` (no white space); `consumed` is 0 when there are no digits.
int ScanInt(std::string_view text, std::size_t& consumed) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t firstDigit = pos;
    long long value = 0;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = std::min(value * 10 + (text[pos] - '0'), kLimit);
        ++pos;
    }
    if (pos == firstDigit) {
        consumed = 0;
        return 0;
    }
    consumed = pos;
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(std::max<long long>(value, std::numeric_limits<int>::min()));
}

std::string_view TrimLeft(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    return text.substr(pos);
}

} // namespace

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void AppendG(std::string& text, double value) {
    AppendChars(text, value, std::chars_format::general, 6);
}

void AppendFixed(std::string& text, double value, int decimals) {
    AppendChars(text, value, std::chars_format::fixed, decimals);
}

std::string FormatFixed(double value, int width, int decimals) {
    std::string digits;
    AppendFixed(digits, value, decimals);
    if (digits.size() < static_cast<std::size_t>(std::max(width, 0))) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    }
    return digits;
}

float ParseFloat(std::string_view text) {
    std::size_t consumed = 0;
    return ToFloat(ScanDouble(TrimLeft(text), consumed));
}

std::optional<float> ParseWholeFloat(std::string_view token) {
    // strtod would skip white space before the number; a token has none.
    if (token.empty() || IsCSpace(token.front())) {
        return std::nullopt;
    }
    std::size_t consumed = 0;
    const double value = ScanDouble(token, consumed);
    if (consumed != token.size()) {
        return std::nullopt;
    }
    return ToFloat(value);
}

std::optional<int> ParseWholeInt(std::string_view token) {
    std::size_t consumed = 0;
    const int value = ScanInt(token, consumed);
    if (consumed == 0 || consumed != token.size()) {
        return std::nullopt;
    }
    return value;
}

int ParseInt(std::string_view text) {
    std::size_t consumed = 0;
    return ScanInt(TrimLeft(text), consumed);
}

void LineScanner::SkipSpace() {
    rest_ = TrimLeft(rest_);
}

bool LineScanner::SkipWord() {
    SkipSpace();
    if (rest_.empty()) {
        return false;
    }
    std::size_t pos = 0;
    while (pos < rest_.size() && !IsCSpace(rest_[pos])) {
        ++pos;
    }
    rest_.remove_prefix(pos);
    return true;
}

bool LineScanner::ReadInt(int& value) {
    SkipSpace();
    std::size_t consumed = 0;
    const int read = ScanInt(rest_, consumed);
    if (consumed == 0) {
        return false;
    }
    rest_.remove_prefix(consumed);
    value = read;
    return true;
}

bool LineScanner::ReadFloat(float& value) {
    SkipSpace();
    // Only the next word can hold the number; copying no more than that keeps a long line linear.
    std::size_t wordEnd = 0;
    while (wordEnd < rest_.size() && !IsCSpace(rest_[wordEnd])) {
        ++wordEnd;
    }
    std::size_t consumed = 0;
    const double read = ScanDouble(rest_.substr(0, wordEnd), consumed);
    if (consumed == 0) {
        return false;
    }
    rest_.remove_prefix(consumed);
    value = ToFloat(read);
    return true;
}

bool TokenSplitter::IsSeparator(char c) const {
    return anyWhiteSpace_ ? IsCSpace(c) : c == ' ' || c == '\t';
}

std::optional<std::string_view> TokenSplitter::Next() {
    std::size_t pos = 0;
    while (pos < rest_.size() && IsSeparator(rest_[pos])) {
        ++pos;
    }
    if (pos == rest_.size()) {
        rest_ = {};
        return std::nullopt;
    }
    std::size_t end = pos;
    while (end < rest_.size() && !IsSeparator(rest_[end])) {
        ++end;
    }
    const std::string_view token = rest_.substr(pos, end - pos);
    rest_.remove_prefix(end);
    return token;
}

bool ChunkReader::Read(std::string& chunk, std::size_t bufferSize) {
    using Traits = std::char_traits<char>;
    chunk.clear();
    std::streambuf* buffer = in_.rdbuf();
    if (!VARNEL_ASSERT(bufferSize >= 2) || buffer == nullptr) {
        return false;
    }
    while (chunk.size() + 1 < bufferSize) {
        Traits::int_type c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            break;
        }
        if (Traits::to_char_type(c) == '\r' &&
            Traits::eq_int_type(buffer->sgetc(), Traits::to_int_type('\n'))) {
            c = buffer->sbumpc();
        }
        chunk.push_back(Traits::to_char_type(c));
        if (chunk.back() == '\n') {
            break;
        }
    }
    return !chunk.empty();
}

bool ChunkReader::AtEnd() {
    using Traits = std::char_traits<char>;
    std::streambuf* buffer = in_.rdbuf();
    return buffer == nullptr || Traits::eq_int_type(buffer->sgetc(), Traits::eof());
}

bool OpenForReading(std::ifstream& in, const std::filesystem::path& path) {
    // A folder, a FIFO or a device under a file's name is refused rather than read (or waited on).
    return platform::OpenRegularStream(in, path);
}

std::string_view WithoutLineBreak(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace netztext
