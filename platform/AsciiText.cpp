// Small text helpers that work on ASCII only, whatever the locale says.
#include "platform/AsciiText.h"

#include <limits>

namespace platform {

namespace {

char FoldAscii(char c) {
    // Bytes of multi-byte UTF-8 characters lie outside A-Z whether char is signed or not, so they
    // pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string FoldAsciiCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = FoldAscii(c);
    }
    return folded;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string AsSentence(std::string clause) {
    if (!clause.empty() && clause.front() >= 'a' && clause.front() <= 'z') {
        clause.front() = static_cast<char>(clause.front() - 'a' + 'A');
    }
    // An empty clause becomes just ".".
    clause.push_back('.');
    return clause;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        // Only the view shrinks; the result still points into the caller's characters, which must
        // outlive it.
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

int ParseLeadingInt(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    // One sign at most is taken: in "+-5" the '-' then ends the digit loop at once, giving 0.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    constexpr int kMin = std::numeric_limits<int>::min();
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With a 32-bit int and
        // value -214748364, digit 8 gives the bound -214748364 and passes, reaching exactly the
        // minimum; digit 9 gives -214748363, so the value saturates.
        if (value < (kMin + digit) / 10) {
            value = kMin;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    // The minimum has no positive counterpart, so negating it would overflow; 2147483648 and
    // anything larger become the maximum.
    return value == kMin ? std::numeric_limits<int>::max() : -value;
}

} // namespace platform
