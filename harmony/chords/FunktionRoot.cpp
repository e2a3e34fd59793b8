// The root tables of function theory: functions and relatives, and the secondary functions.
#include "harmony/chords/FunktionRoot.h"

namespace {

constexpr int kParallelCount = 5;
constexpr int kInterCount = 6;

// Root semitones above the tonic and root step offsets of T S D t s d (rows) by parallel (columns).
constexpr int kRootSemitones[6][kParallelCount] = {{0, 9, 9, 4, 4}, {5, 2, 2, 9, 9}, {7, 4, 4, 11, 11},
                                                   {0, 3, 3, 8, 8}, {5, 8, 8, 1, 1}, {7, 10, 10, 3, 3}};
constexpr int kRootSteps[6][kParallelCount] = {{0, 5, 5, 2, 2}, {3, 1, 1, 5, 5}, {4, 2, 2, 6, 6},
                                               {0, 2, 2, 5, 5}, {3, 5, 5, 1, 1}, {4, 6, 6, 2, 2}};

// Secondary functions by inter 0-5: semitones and steps above the tonic, major key then minor key.
constexpr int kInterSemitones[2][kInterCount] = {{0, 5, 7, 9, 2, 4}, {0, 5, 7, 3, 8, 10}};
constexpr int kInterSteps[2][kInterCount] = {{0, 3, 4, 5, 1, 2}, {0, 3, 4, 2, 5, 6}};

} // namespace

bool FindFunktionRoot(int function_type, int parallel, FunktionRoot& root) {
    if (function_type == 7) {
        root = FunktionRoot{10, 6, 3}; // SS: a minor seventh above the tonic
        return true;
    }
    if (function_type == 8) {
        root = FunktionRoot{2, 1, 4}; // DD: a whole tone above the tonic
        return true;
    }
    if (function_type < 1 || function_type > 6 || parallel < 0 || parallel >= kParallelCount) {
        return false;
    }
    const int row = function_type - 1;
    root.semitones = kRootSemitones[row][parallel];
    root.step = kRootSteps[row][parallel];
    root.modeDegree = root.step;
    // sG and Dg take their intervals from another degree than their letter's.
    if (function_type == 5 && parallel == 3) {
        root.modeDegree = 5;
    } else if (function_type == 3 && parallel == 4) {
        root.modeDegree = 2;
    }
    return true;
}

bool FindInterShift(bool minor, int inter, int& semitones, int& steps) {
    if (inter < 0 || inter >= kInterCount) {
        return false;
    }
    semitones = kInterSemitones[minor ? 1 : 0][inter];
    steps = kInterSteps[minor ? 1 : 0][inter];
    return true;
}
