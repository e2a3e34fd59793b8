// Small text helpers that work on ASCII only, whatever the locale says.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// True when both texts are equal once ASCII letters are folded to one case; other bytes must match exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

/// The text with the ASCII letters A-Z in lower case; other bytes stay as they are.
std::string FoldAsciiCase(std::string_view text);

/// A clause as a sentence of its own, for a message: its first byte, when it is an ASCII letter, in
/// upper case, and a full stop after it.
std::string AsSentence(std::string clause);

/// The text without leading and trailing blanks (space, tab, CR, vertical tab, form feed).
std::string_view TrimBlanks(std::string_view text);

/// The whole number a text begins with, read as atoi reads it: leading blanks, an optional sign, then
/// decimal digits; 0 when no digit follows. A number beyond the range of int saturates at its limit,
/// so "99999999999" reads as the largest int instead of wrapping around.
int ParseLeadingInt(std::string_view text);

} // namespace platform
