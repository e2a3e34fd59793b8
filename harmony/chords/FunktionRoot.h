// Where the root of a function-theory symbol lies in its key.
#pragma once

/// The root of a function placed in the key: `semitones` above the tonic, `step` letter steps above
/// the tonic's letter (the key degree 0-6), and `modeDegree`, the degree of the function's own scale
/// from which its chord intervals are counted. A plain value.
struct FunktionRoot {
    int semitones = 0;
    int step = 0;
    int modeDegree = 0;
};

/// The root of function types 1-8 (T S D t s d SS DD) with relative 0-4, before any secondary
/// function; SS and DD ignore the relative. False for another type, and for T S D t s d with a
/// relative outside 0-4.
bool FindFunktionRoot(int function_type, int parallel, FunktionRoot& root);

/// How a secondary function 0-5 moves the root in a major or minor key: semitones and letter steps.
/// False outside 0-5.
bool FindInterShift(bool minor, int inter, int& semitones, int& steps);
