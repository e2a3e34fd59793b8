// Conversions between function theory and chord degrees.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/displaymodes/DisplayFields.h"

/// The chord degrees of a function-theory symbol in a major or minor key: the pair table first, then
/// plain triads and seventh chords of the main functions and their relatives. An empty symbol gives
/// the empty form; 66 passes through, and every symbol neither covers gives 66.
void FunktionToStufen(bool minor, const FunktionFields& funktion, StufenFields& stufen);

/// The function-theory symbol of a chord-degree form in a major or minor key. The figures are read
/// packed to the bottom and sorted with the largest on top. Degree 0 gives the empty symbol; a form
/// neither the pair table nor the plain chords cover gives function_type 66.
void StufenToFunktion(bool minor, const StufenFields& stufen, FunktionFields& funktion);
