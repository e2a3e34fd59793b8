// Spelling of a semitone number.
#include "model/values/PitchSpelling.h"

namespace {

struct StepAndAlteration {
    int step;
    int alteration;
};

constexpr StepAndAlteration kSharpSpelling[12] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0},
                                                  {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}};
constexpr StepAndAlteration kFlatSpelling[12] = {{0, 0},  {1, -1}, {1, 0},  {2, -1}, {2, 0},  {3, 0},
                                                 {4, -1}, {4, 0},  {5, -1}, {5, 0},  {6, -1}, {6, 0}};

} // namespace

void PitchSpelling::SetFromPitch(int pitch, int direction) {
    // Floor division, so that a pitch below 0 still spells a valid pitch class.
    int pitchClass = pitch % 12;
    octave = pitch / 12;
    if (pitchClass < 0) {
        pitchClass += 12;
        --octave;
    }
    const StepAndAlteration& s = (direction >= 0 ? kSharpSpelling : kFlatSpelling)[pitchClass];
    step = s.step;
    alteration = s.alteration;
}
