// Small text helpers the symbol dialogs' field readers share: characters past the end, blanks,
// alteration signs and added-tone texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace symbolfields {

/// Alteration codes of every dialog field: lowered a semitone, unaltered, raised a semitone.
inline constexpr int kLowered = 0;
inline constexpr int kNatural = 1;
inline constexpr int kRaised = 2;

/// The character at `index`, or 0 past the end (as a terminated buffer reads).
inline char CharAt(std::string_view text, std::size_t index) {
    return index < text.size() ? text[index] : '\0';
}

/// The text without one leading blank (when it starts with one).
inline std::string_view SkipOneBlank(std::string_view text) {
    return !text.empty() && text.front() == ' ' ? text.substr(1) : text;
}

/// The text without any leading blanks.
std::string_view SkipBlanks(std::string_view text);

/// The value of a digit "1"-"9"; 0 for any other character.
int DigitValue(char c);

/// "b" as the first character gives kLowered, "#" kRaised, anything else kNatural.
int ReadAlterationSign(std::string_view text);

/// "b" for kLowered, "#" for kRaised, empty otherwise.
std::string AlterationSignText(int alteration);

/// An added tone or a figure as shown: the number followed by `lowered` (code 0) or `raised`
/// (code 2); empty for 0.
std::string NumberWithSign(int number, int alteration, const char* lowered, const char* raised);

} // namespace symbolfields
