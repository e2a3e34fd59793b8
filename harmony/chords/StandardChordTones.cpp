// Chord tones of a function-theory symbol: the root from the function tables, the added and altered
// degrees from the two digits, the omitted root, the bass degree.
#include "harmony/chords/StandardChordTones.h"

#include "harmony/chords/ChordDegrees.h"
#include "harmony/chords/KeyLetters.h"
#include "model/values/KeyTables.h"

#include <array>

namespace {

constexpr int kNeapolitan = 15;
constexpr int kTypeCount = 8;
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

struct Root {
    int semitones = 0;
    int step = 0;
    int modeDegree = 0;
};

// The root of types 1-8 relative to the tonic; false when parallel lies outside its table.
bool FindRoot(int type, int parallel, Root& root) {
    if (type == 7) {
        root = Root{10, 6, 3}; // SS: a minor seventh above the tonic
        return true;
    }
    if (type == 8) {
        root = Root{2, 1, 4}; // DD: a whole tone above the tonic
        return true;
    }
    if (parallel < 0 || parallel >= kParallelCount) {
        return false;
    }
    const int row = type - 1;
    root.semitones = kRootSemitones[row][parallel];
    root.step = kRootSteps[row][parallel];
    root.modeDegree = root.step;
    // These two relatives take their intervals from another degree than their letter's.
    if (type == 5 && parallel == 3) {
        root.modeDegree = 5;
    } else if (type == 3 && parallel == 4) {
        root.modeDegree = 2;
    }
    return true;
}

// Applies an alteration code (0 lowered, 1 natural, 2 raised) to a slot's offset; another code makes
// the tone unusable.
void Alter(ChordDegrees::Degree& degree, int code) {
    if (code < 0 || code > 2) {
        degree.unusable = true;
        return;
    }
    degree.offset += code - 1;
}

// A digit of 1-6 changes the root, the third's or the fifth's place.
void ApplyDigit(ChordDegrees& chord, int digit, int code) {
    int place = -1;
    if (digit == 5 || digit == 6) {
        place = 2;
    } else if (digit >= 2 && digit <= 4) {
        place = 1;
    } else if (digit == 1) {
        place = 0;
    }
    if (place < 0) {
        return;
    }
    if (digit != 1) {
        chord.At(place).label = digit;
    }
    Alter(chord.At(place), code);
}

// A suspension and its resolution written together (4 over 3, 2 over 1, 6 over 5) show the first.
bool ShowsFirstOnly(int z1, int z2) {
    if (z1 == z2) {
        return true;
    }
    const int smaller = z1 < z2 ? z1 : z2;
    const int larger = z1 < z2 ? z2 : z1;
    return larger == smaller + 1 && (smaller == 1 || smaller == 3 || smaller == 5);
}

void AddTones(ChordDegrees& chord, int z1, int alt1, int z2, int alt2) {
    if (z1 == kNeapolitan) {
        chord.At(2).label = 6;
        chord.At(2).offset = -1;
    }
    if ((z1 == 7 && z2 != 9) || (z2 == 7 && z1 != 9)) {
        chord.SetCount(4);
        Alter(chord.At(3), z1 == 7 ? alt1 : alt2);
    } else if ((z1 == 9 && z2 != 7) || (z2 == 9 && z1 != 7)) {
        chord.SetCount(5); // the seventh comes with the ninth
        Alter(chord.At(4), z1 == 9 ? alt1 : alt2);
    } else if ((z1 == 7 && z2 == 9) || (z1 == 9 && z2 == 7)) {
        chord.SetCount(5);
        Alter(chord.At(3), z1 == 7 ? alt1 : alt2);
        Alter(chord.At(4), z1 == 9 ? alt1 : alt2);
    }
    if ((z1 == 5 && z2 == 6) || (z1 == 6 && z2 == 5)) {
        chord.At(3) = ChordDegrees::Degree{6, 0, false}; // an added sixth beside the fifth
        Alter(chord.At(2), z1 == 5 ? alt1 : alt2);
        Alter(chord.At(3), z1 == 6 ? alt1 : alt2);
        chord.SetCount(4);
        return;
    }
    ApplyDigit(chord, z1, alt1);
    if (!ShowsFirstOnly(z1, z2)) {
        ApplyDigit(chord, z2, alt2);
    }
}

} // namespace

void ComputeStandardFunktionChord(const Tonart& key, int function_type, int parallel, int inter, int bass,
                                  int z1, int alt1, int z2, int alt2, int shortened, ChordSlots& chord) {
    chord.Clear();
    if (function_type <= 0 || function_type > kTypeCount) {
        return; // empty, not convertible, or outside the table
    }
    if (z1 == kNeapolitan || z2 == kNeapolitan) {
        z1 = kNeapolitan;
        z2 = kNeapolitan;
        function_type = 5;
    }
    if (inter < 0 || inter >= kInterCount) {
        inter = 0;
    }
    Root root;
    if (!FindRoot(function_type, parallel, root)) {
        return;
    }
    const int mode = key.minor ? 1 : 0;
    const int rootPitch =
        WrapModulo(root.semitones + GetKeyTonicPitchClass(key) + kInterSemitones[mode][inter], 12);
    const int rootStep = WrapModulo(root.step + GetKeyTonicStep(key) + kInterSteps[mode][inter], 7);
    const bool minorChord = function_type >= 4 && function_type <= 6;

    ChordDegrees degrees({ChordDegrees::Degree{1, 0, false}, ChordDegrees::Degree{3, 0, false},
                          ChordDegrees::Degree{5, 0, false}, ChordDegrees::Degree{7, 0, false},
                          ChordDegrees::Degree{9, 0, false}},
                         3);
    AddTones(degrees, z1, alt1, z2, alt2);
    if (shortened == 1 && (function_type == 3 || function_type == 6 || function_type == 8)) {
        degrees.RemoveAt(0);
    }
    degrees.RotateToBass(bass);
    degrees.StackChordTones(rootStep, rootPitch, root.modeDegree,
                            minorChord ? kNaturalMinorSemitones : kMajorSemitones, chord);
}
