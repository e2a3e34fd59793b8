// Names of pitches as the voice-range pages show them.
#pragma once

#include <string>

/// The name of a semitone number (middle C = 48): the sharp-only letter of p mod 12, lower case from the
/// small octave on, with the octave's number (C2 and C1 below the great octave, c1, c2, ... from middle
/// C on): 0 is C2, 24 C, 36 c, 48 c1, 83 b3. A pitch outside 0-127 is shown as its number.
std::string PitchName(int pitch);
