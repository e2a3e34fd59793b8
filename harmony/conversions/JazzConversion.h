// Conversions between function theory and jazz chord names.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/chordnames/JazzValue.h"

/// The jazz name of a function-theory symbol in a major or minor key (`minor`). The chord is
/// computed in C major or C minor and named through the chord-name tables (built beforehand); root
/// and bass come out as degrees of the key's own scale (natural minor in minor), so the name holds
/// in every key of the mode. An empty symbol gives the empty name; a chord without a name gives
/// `jazz_base` 66 with the other fields as they were.
void FunktionToJazz(bool minor, const FunktionFields& funktion, JazzFields& jazz);

/// The function-theory symbol of a jazz name in a major or minor key: the chord is computed in C
/// major or C minor (the degrees counting in the key's own scale) and looked up in the table of the
/// mode with its labels. An empty name gives the empty symbol; a chord without a symbol gives
/// `function_type` 66 with the other fields as they were.
void JazzToFunktion(bool minor, const JazzFields& jazz, FunktionFields& funktion);
