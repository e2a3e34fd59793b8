// The letter table of pitch classes and the tonic letter and scale of a key.
#include "harmony/chords/KeyLetters.h"

#include "model/values/KeyTables.h"

namespace {

// Holds the letter choice for black keys and the modulo arithmetic that chord spelling rests on.
// The signature's sign picks the table: a tonic of pitch class 6 is step 4 (G) with flats,
// otherwise step 3 (F).
constexpr std::array<int, 12> kStepWithSharps{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr std::array<int, 12> kStepWithFlats{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

} // namespace

int WrapModulo(int a, int m) {
    // The remainder keeps the sign of a, so -1 % 7 is -1 and needs m added to give 6.
    const int r = a % m;
    return r < 0 ? r + m : r;
}

int WrapAlteration(int semitones) {
    const int r = WrapModulo(semitones, 12);
    // 11 becomes -1, while the tritone stays +6.
    return r > 6 ? r - 12 : r;
}

int StepOfPitchClass(int pitchClass, bool flats) {
    const auto index = static_cast<std::size_t>(WrapModulo(pitchClass, 12));
    return flats ? kStepWithFlats[index] : kStepWithSharps[index];
}

int GetKeyTonicStep(const Tonart& key) {
    return StepOfPitchClass(GetKeyTonicPitchClass(key), key.accidentals < 0);
}

const std::array<int, 7>& GetKeyScale(const Tonart& key) {
    return key.minor ? kNaturalMinorSemitones : kMajorSemitones;
}
