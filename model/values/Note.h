// The engine's pitch value: a scale degree with octave and alteration in the current key.
#pragma once

#include <cstdint>

/// One pitch of a note grid, relative to the scale of the current key and mode.
/// A degree of 0 is a rest (or no note). Copied by value.
struct Note {
    int8_t degree = 0;     ///< scale degree 1-7; 0 = rest or no note
    int8_t octave = 0;     ///< octave number
    int8_t alteration = 0; ///< raised (> 0) or lowered (< 0) relative to the scale of the key's mode
    int held = 0;          ///< in a note grid: 0 where a note or rest begins, 1 where it continues
};
