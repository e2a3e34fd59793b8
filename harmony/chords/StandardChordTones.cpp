// Chord tones of a function-theory symbol: the root from the function tables, the added and altered
// degrees from the two digits, the omitted root, the bass degree.
#include "harmony/chords/StandardChordTones.h"

#include "harmony/chords/ChordDegrees.h"
#include "harmony/chords/FunktionRoot.h"
#include "harmony/chords/KeyLetters.h"
#include "model/values/KeyTables.h"

#include <array>

namespace {

constexpr int kNeapolitan = 15;
constexpr int kTypeCount = 8;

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
    FunktionRoot root;
    if (!FindFunktionRoot(function_type, parallel, root)) {
        return;
    }
    int interSemitones = 0;
    int interSteps = 0;
    FindInterShift(key.minor != 0, inter, interSemitones, interSteps); // outside 0..5 counts as 0
    const int rootPitch = WrapModulo(root.semitones + GetKeyTonicPitchClass(key) + interSemitones, 12);
    const int rootStep = WrapModulo(root.step + GetKeyTonicStep(key) + interSteps, 7);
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
