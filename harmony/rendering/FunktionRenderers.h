// The render operations of the five display forms: a symbol's fields turned into drawing items.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/chordnames/JazzValue.h"
#include "harmony/displaymodes/DisplayFields.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "model/values/Tonart.h"

class CFunktionGeneralbass;
class TextMeasurer;

// Each operation appends the items of one symbol to `objects` and adds the extra horizontal space
// the symbol needs to `width` (the caller's running sum); an empty symbol sets `width` to 0 and adds
// nothing. A value of 66 (not convertible) draws "!" (" !" in the forms other than function theory).

/// Function theory: the function letters, a stroke for an omitted root, the bass digit below, added
/// tones above each other to the right and the secondary function after them.
void RenderStandardFunktion(const FunktionFields& funktion, CFunktionRenderObjects& objects, int& width);

/// Roman numerals: the numeral with accidentals before it and after it (third), a stroke when
/// shortened, the added tones and the inversion letter.
void RenderRomanFunktion(const RomanFields& roman, CFunktionRenderObjects& objects, int& width);

/// Chord degrees: the numeral (upper or lower case), the third's accidental and up to three figures.
void RenderStufenFunktion(const StufenFields& stufen, CFunktionRenderObjects& objects, int& width);

/// Jazz: the root name in `key`, suffix and alteration in the small size (both also when empty) and
/// "/" with the bass name. Widths come from the measurer, or without one from half the font size
/// per character.
void RenderJazzFunktion(const TextMeasurer* measurer, const Tonart& key, const JazzFields& jazz,
                        CFunktionRenderObjects& objects, int& width);

/// Figured bass: the figures stacked upwards, their accidentals in the music font; " /" for an
/// anticipation. The width counter is left alone (only a symbol without chord sets it to 0).
void RenderGeneralbassFunktion(const CFunktionGeneralbass& symbol, CFunktionRenderObjects& objects,
                               int& width);
