// Spelling of a semitone number as letter step and alteration, for the note preview.
#pragma once

/// Octave, letter step 0-6 from C and alteration -1/0/+1 of a semitone number (middle C = 48).
struct PitchSpelling {
    int octave = 0;
    int step = 0;
    int alteration = 0;

    /// Spells black keys as sharps when `direction` >= 0 and as flats when it is negative
    /// (callers pass the note's effective alteration).
    void SetFromPitch(int pitch, int direction);
};
