// Letter names of scale degrees with a shift, as the jazz chord names write their roots and basses.
#include "harmony/chords/JazzRootName.h"

#include "harmony/chords/KeyLetters.h"
#include "model/values/KeyTables.h"

#include <cstddef>

namespace {

// Converts between scale degrees with a shift and letter names, and respells degrees, with the
// pitch class as the fixed point: a changed letter or degree gets its accidental or shift
// recomputed from the same pitch. Writing accepts double accidentals, while parsing takes shifts
// of -1 to 1 only, so a name such as "C##" in C major does not read back.
constexpr const char* kLetters = "CDEFGAB";

std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

bool IsDegree(int degree) {
    return degree >= 1 && degree <= 7;
}

// Pitch class of a degree of the key raised by the shift.
int DegreePitch(const Tonart& key, int degree, int shift) {
    return WrapModulo(GetKeyScale(key)[Index(degree - 1)] + GetKeyTonicPitchClass(key) + shift, 12);
}

int DegreeLetter(const Tonart& key, int degree) {
    return WrapModulo(GetKeyTonicStep(key) + degree - 1, 7);
}

const char* AccidentalText(int alteration) {
    switch (alteration) {
    case 2:
        return "##";
    case 1:
        return "#";
    case -1:
        return "b";
    case -2:
        return "bb";
    default:
        return "";
    }
}

int LetterOf(char c) {
    switch (c) {
    case 'C':
        return 0;
    case 'D':
        return 1;
    case 'E':
        return 2;
    case 'F':
        return 3;
    case 'G':
        return 4;
    case 'A':
        return 5;
    // Both letters mean the natural step 6; a B flat has to be written with its "b".
    case 'B':
    case 'H':
        return 6;
    default:
        return -1;
    }
}

} // namespace

std::string MakeJazzRootName(const Tonart& key, int degree, int shift) {
    if (!IsDegree(degree)) {
        return {};
    }
    const int pitch = DegreePitch(key, degree, shift);
    int letter = DegreeLetter(key, degree);
    // In C major, degree 3 with shift 3 has pitch 7, three above E; one move to F leaves 7 - 5 =
    // 2, giving "F##".
    int alteration = WrapAlteration(pitch - kMajorSemitones[Index(letter)]);
    // Each letter move brings the accidental one or two semitones nearer; seven moves pass every letter.
    for (int guard = 0; guard < 7 && (alteration >= 3 || alteration <= -3); ++guard) {
        letter = WrapModulo(letter + (alteration >= 3 ? 1 : -1), 7);
        alteration = WrapAlteration(pitch - kMajorSemitones[Index(letter)]);
    }
    return std::string(1, kLetters[letter]) + AccidentalText(alteration);
}

void ParseJazzRootName(const Tonart& key, const std::string& text, int& degree, int& shift) {
    degree = 0;
    shift = 0;
    if (text.empty()) {
        return;
    }
    const int letter = LetterOf(text[0]);
    if (letter < 0) {
        return;
    }
    int accidental = 0;
    // Reading stops at the first other character or after two accidentals, and what follows is
    // ignored.
    for (std::size_t i = 1; i < text.size() && i <= 2; ++i) {
        if (text[i] == 'b') {
            --accidental;
        } else if (text[i] == '#') {
            ++accidental;
        } else {
            break;
        }
    }
    const int parsedDegree = WrapModulo(letter - GetKeyTonicStep(key), 7) + 1;
    const int pitch = kMajorSemitones[Index(letter)] + accidental;
    // In G major "F" is degree 7: 5 - 7 - 11 = -13 wraps to -1, a lowered seventh.
    const int parsedShift =
        WrapAlteration(pitch - GetKeyTonicPitchClass(key) - GetKeyScale(key)[Index(parsedDegree - 1)]);
    if (parsedShift < -1 || parsedShift > 1) {
        return;
    }
    degree = parsedDegree;
    shift = parsedShift;
}

void NormalizeJazzDegree(const Tonart& key, int& degree, int& shift) {
    if (!IsDegree(degree)) {
        return;
    }
    const int pitch = DegreePitch(key, degree, shift);
    // The accidental on the letter decides, not the shift: in E major, degree 7 with shift 1 is
    // D##, so it becomes degree 1 with shift 0.
    const int alteration = WrapAlteration(pitch - kMajorSemitones[Index(DegreeLetter(key, degree))]);
    if (alteration >= -1 && alteration <= 1) {
        return;
    }
    degree = WrapModulo(degree - 1 + (alteration >= 2 ? 1 : -1), 7) + 1;
    shift = WrapAlteration(pitch - GetKeyTonicPitchClass(key) - GetKeyScale(key)[Index(degree - 1)]);
}
