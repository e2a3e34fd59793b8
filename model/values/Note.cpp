// Pitch arithmetic of the engine's note value.
#include "model/values/Note.h"

#include "model/values/ParallelKind.h"
#include "model/values/Tonleiter.h"

#include <cstdlib>
#include <ostream>

namespace {

// Semitones of each degree above the tonic; row 0 major, row 1 natural minor; index 0 unused.
constexpr int kScaleBase[2][8] = {{0, 0, 2, 4, 5, 7, 9, 11}, {0, 0, 2, 3, 5, 7, 8, 10}};

// Default spelling of each pitch class above the tonic as degree and alteration; row 0 major, row 1
// minor. Minor writes the chromatic tones as lowered second, raised third, raised sixth and seventh.
struct Spelling {
    int8_t degree;
    int8_t alteration;
};
constexpr Spelling kDefaultSpelling[2][12] = {
    {{1, 0}, {1, 1}, {2, 0}, {3, -1}, {3, 0}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}, {7, -1}, {7, 0}},
    {{1, 0}, {2, -1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, 0}, {6, 1}, {7, 0}, {7, 1}},
};

int Mod(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
}

// Division rounding towards minus infinity, so that a low semitone number keeps a pitch class 0-11.
int FloorDiv(int v, int m) {
    return (v - Mod(v, m)) / m;
}

int SemitoneOf(int degree, int octave, int alteration, int tonic, bool minor) {
    if (degree < 1 || degree > 7) {
        return Note::kRestSemitone;
    }
    return kScaleBase[minor ? 1 : 0][degree] + tonic + alteration + 12 * octave;
}

} // namespace

int Note::GetSemitone(const Tonleiter& key) const {
    return SemitoneOf(degree, octave, alteration, key.tonic, key.minor != 0);
}

int Note::GetSemitoneInC() const {
    return SemitoneOf(degree, octave, alteration, 0, false);
}

bool Note::HasPitchClassOf(const Note& other, const Tonleiter& key) const {
    return !IsRest() && !other.IsRest() && GetPitchClass(key) == other.GetPitchClass(key);
}

void Note::SetFromSemitone(int s, int minor, int heldValue) {
    held = heldValue;
    if (s == kRestSemitone) {
        degree = 0;
        octave = kRestOctave;
        alteration = 0;
        return;
    }
    const Spelling spelling = kDefaultSpelling[minor != 0 ? 1 : 0][Mod(s, 12)];
    degree = spelling.degree;
    alteration = spelling.alteration;
    octave = static_cast<int8_t>(FloorDiv(s, 12));
}

void Note::SetFromSemitoneAndLetter(int s, int letter, const Tonleiter& key, int heldValue) {
    SetFromSemitone(s, key.minor, heldValue);
    if (s == kRestSemitone) {
        return;
    }
    const Note old = *this;
    const int newDegree = Mod(letter - key.GetTonicStep() + 6, 7) + 1;
    // The letter may lie across the octave boundary of the default spelling (B sharp for C, C flat
    // for B): the octave follows the letter.
    if (newDegree - old.degree <= -5) {
        octave = static_cast<int8_t>(octave + 1);
    } else if (old.degree - newDegree <= -5) {
        octave = static_cast<int8_t>(octave - 1);
    }
    degree = static_cast<int8_t>(newDegree);
    const int natural = SemitoneOf(degree, octave, 0, key.tonic, key.minor != 0);
    const int newAlteration = key.tonic + s - natural;
    if (std::abs(newAlteration) > 2) {
        *this = old;
        return;
    }
    alteration = static_cast<int8_t>(newAlteration);
}

void Note::SetFromSemitoneWithAccidental(int s, const Tonleiter& key, int accidental) {
    SetFromSemitone(s, key.minor, 0);
    if (s == kRestSemitone) {
        return;
    }
    int8_t keyAlterations[7];
    key.GetStepAlterations(keyAlterations);
    const int current = alteration + keyAlterations[degree - 1];
    if (current != accidental) {
        TransposeSteps(accidental < current ? 1 : -1);
        alteration = static_cast<int8_t>(accidental - keyAlterations[degree - 1]);
    }
}

void Note::GetStaffPosition(const Tonleiter& key, const int8_t keyAlterations[7], int8_t barAccidentals[7],
                            int voice, int& accidental, int& staffPosition) const {
    if (IsRest()) {
        return;
    }
    const int tonicStep = key.GetTonicStep();
    const int letter = Mod(tonicStep - 1 + degree, 7);
    // Degrees count octaves from the tonic; letters below the tonic's letter lie in the next octave.
    int position = letter < tonicStep ? letter + 7 * (octave + 1) : letter + 7 * octave;
    position -= voice <= 1 ? 20 : 8;
    // C flat major has tonic pitch class 11, so its degrees sit one octave low against their letters.
    if (key.signature == -7 && key.minor == 0) {
        position += 7;
    }
    const int index = degree - 1;
    const int absolute = alteration + keyAlterations[index];
    if (absolute == barAccidentals[index]) {
        accidental = 0;
    } else {
        accidental = absolute == 0 ? 3 : absolute;
    }
    barAccidentals[index] = static_cast<int8_t>(absolute);
    staffPosition = position;
}

void Note::TransposeSteps(int n) {
    int newDegree = degree + n;
    int newOctave = octave;
    if (newDegree > 7 || newDegree <= 0) {
        // Same result as stepping one octave at a time, without a loop over a large n.
        const int carry = FloorDiv(newDegree - 1, 7);
        newDegree -= 7 * carry;
        newOctave += carry;
    }
    degree = static_cast<int8_t>(newDegree);
    octave = static_cast<int8_t>(newOctave);
}

void Note::TransposeStepsNatural(int n) {
    TransposeSteps(n);
    if (n != 0) {
        alteration = 0;
    }
}

int Note::ParallelKind(const Note& previousI, const Note& currentJ, const Note& previousJ,
                       const Tonleiter& key, bool fourths) const {
    return ParallelKindOfSemitones(GetSemitone(key), previousI.GetSemitone(key), currentJ.GetSemitone(key),
                                   previousJ.GetSemitone(key), fourths);
}

int Note::ParallelKindOfSemitones(int currentI, int previousI, int currentJ, int previousJ, bool fourths) {
    if (currentI == kRestSemitone || previousI == kRestSemitone || currentJ == kRestSemitone ||
        previousJ == kRestSemitone || currentI == previousI || currentJ == previousJ) {
        return kNoParallel;
    }
    return ::ParallelKindOfIntervals(std::abs(previousJ - previousI), std::abs(currentI - currentJ), fourths);
}

bool Note::IsDissonantWith(const Note& other, const Tonleiter& key) const {
    const int interval = std::abs(GetSemitone(key) - other.GetSemitone(key)) % 12;
    return interval == 1 || interval == 2 || interval == 6 || interval == 10 || interval == 11;
}

void Note::Dump(std::ostream& out) const {
    out << '(' << int{degree} << ' ' << int{octave} << ' ' << int{alteration} << ' ' << held << ")\n";
}
