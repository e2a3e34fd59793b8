// Names of pitches as the voice-range pages show them.
#include "compose/ui/PitchNames.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<const char*, 12> kLetters = {"C",  "C#", "D",  "D#", "E",  "F",
                                                  "F#", "G",  "G#", "A",  "A#", "B"};
constexpr int kHighestPitch = 127;
/// Octaves from here on are written in lower case.
constexpr int kSmallOctave = 3;
constexpr int kFirstLinedOctave = 4;

} // namespace

std::string PitchName(int pitch) {
    if (pitch < 0 || pitch > kHighestPitch) {
        return std::to_string(pitch);
    }
    std::string name = kLetters[static_cast<std::size_t>(pitch % 12)];
    const int octave = pitch / 12;
    if (octave >= kSmallOctave) {
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    if (octave <= 1) {
        name += std::to_string(2 - octave);
    } else if (octave >= kFirstLinedOctave) {
        name += std::to_string(octave - kSmallOctave);
    }
    return name;
}
