// Conversions between function theory and roman numerals.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/displaymodes/DisplayFields.h"

/// The roman numeral of a function-theory symbol in a major or minor key. An empty symbol gives the
/// empty numeral and 66 (not convertible) passes through as degree 66; so does a function or
/// relative outside the tables. A secondary function above 5 counts as none.
void FunktionToRoman(bool minor, const FunktionFields& funktion, RomanFields& roman);

/// The function-theory symbol of a roman numeral in a major or minor key. A degree outside 1-7, a
/// root or third alteration outside 0-2 or an inversion outside 0-5 gives the empty symbol; the
/// result is never 66.
void RomanToFunktion(bool minor, const RomanFields& roman, FunktionFields& funktion);
