// The keyless byte scrambler that hides the XML text of a document file.
#pragma once

#include <string>

/// Scrambles the text in place, from its first byte up to its first zero byte. Every byte 1-255 maps
/// to a byte 1-255 that depends on its position, so the result never holds a zero byte.
void ScrambleText(std::string& text);

/// Undoes ScrambleText in place, from the first byte up to the first zero byte.
void UnscrambleText(std::string& text);
