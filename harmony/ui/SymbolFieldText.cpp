// Small text helpers the symbol dialogs' field readers share.
#include "harmony/ui/SymbolFieldText.h"

namespace symbolfields {

// Provides stateless helpers that turn typed characters into digits and alteration codes and such
// codes back into text; input they do not know falls back to 0, kNatural or an empty text.
std::string_view SkipBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

int DigitValue(char c) {
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

int ReadAlterationSign(std::string_view text) {
    // Only the first character counts, so a blank before the sign gives kNatural, as does an empty
    // text, which CharAt reads as 0.
    switch (CharAt(text, 0)) {
    case 'b':
        return kLowered;
    case '#':
        return kRaised;
    default:
        return kNatural;
    }
}

std::string AlterationSignText(int alteration) {
    if (alteration == kLowered) {
        return "b";
    }
    return alteration == kRaised ? "#" : "";
}

std::string NumberWithSign(int number, int alteration, const char* lowered, const char* raised) {
    if (number == 0) {
        return {};
    }
    std::string text = std::to_string(number);
    if (alteration == kLowered) {
        text += lowered;
    } else if (alteration == kRaised) {
        text += raised;
    }
    return text;
}

} // namespace symbolfields
