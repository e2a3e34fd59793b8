// The keyless byte scrambler that hides the XML text of a document file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Scrambles the text in place, from the byte at `from` (which counts as position 0) up to the first
/// zero byte after it; the bytes before `from` (a plain header) stay. Every byte 1-255 maps to a
/// byte 1-255 that depends on its position, so the result never holds a zero byte.
void ScrambleText(std::string& text, std::size_t from = 0);

/// Undoes ScrambleText in place, from the first byte up to the first zero byte.
void UnscrambleText(std::string& text);

/// The text up to its first zero byte, unscrambled: UnscrambleText on a copy, without a second pass.
std::string UnscrambledCopy(std::string_view text);
