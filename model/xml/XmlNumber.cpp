// Whole numbers in XML attribute values and texts.
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

// Narrower than IsXmlWhitespace, which takes every byte from 1 to 32: other control characters end
// the number here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int ParseDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate towards the sign so that the most negative value is reachable without overflow.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Clamping at every step keeps the product small: magnitude is at most 2147483648
        // beforehand, so ten times that plus 9 fits in long long however many digits follow.
        magnitude = std::min(magnitude * 10 + (text[pos] - '0'), kLimit);
    }
    if (negative) {
        return static_cast<int>(-magnitude);
    }
    // The positive side ends one lower than the negative: "2147483648" gives 2147483647 here,
    // while "-2147483648" comes out exactly above.
    return static_cast<int>(std::min(magnitude, kLimit - 1));
}

std::string FormatDecimal(int value) {
    return std::to_string(value);
}

bool ReadIntAttribute(const XMLNode& node, std::string_view name, int& field) {
    const std::string* value = node.GetAttribute(name);
    if (value == nullptr) {
        // The field is left untouched, so a default the caller put there survives a missing
        // attribute.
        return false;
    }
    // An attribute that is present but holds no digits still counts as read: the field becomes 0
    // and the result is true.
    field = ParseDecimal(*value);
    return true;
}

bool ReadStringAttribute(const XMLNode& node, std::string_view name, std::string& field) {
    const std::string* value = node.GetAttribute(name);
    if (value == nullptr) {
        return false;
    }
    field = *value;
    return true;
}

void SetIntAttribute(XMLNode& node, std::string_view name, int value) {
    node.SetAttribute(name, FormatDecimal(value));
}
