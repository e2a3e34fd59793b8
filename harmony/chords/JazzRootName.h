// Letter names of jazz roots and basses, their parsing, and their respelling after a key change.
#pragma once

#include "model/values/Tonart.h"

#include <string>

/// The letter name ("C", "F#", "Bb", "E##") of scale degree 1-7 of the key raised by `shift`
/// semitones. The letter is the degree's letter unless the accidental would be triple or more, then
/// the next letter up or down. Degree 0, and any degree outside 1..7, give the empty text.
std::string MakeJazzRootName(const Tonart& key, int degree, int shift);

/// The inverse of `MakeJazzRootName`: a letter "C" to "G", "A", "B" or "H", followed by up to two "b"
/// or "#", as a scale degree of the key and a shift of -1..1. An empty text, another first character
/// or a shift outside -1..1 gives degree 0 and shift 0.
void ParseJazzRootName(const Tonart& key, const std::string& text, int& degree, int& shift);

/// Respells a degree and shift whose pitch lies a double accidental away from the degree's letter as
/// the neighbouring degree with the same pitch. Degree 0 and degrees outside 1..7 are left alone.
void NormalizeJazzDegree(const Tonart& key, int& degree, int& shift);
