// The installer's own version record and its text.
#include "installer/ProgramVersion.h"

#include <cstdio>

namespace vandre {

void ProgramVersion::FormatVersionText(std::uint8_t majorValue, std::uint8_t minorValue,
                                       std::uint8_t buildValue, char letterValue) {
    major = majorValue;
    minor = minorValue;
    build = buildValue;
    letter = letterValue;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%i.%i-%02i%c", major, minor, build, letter);
    text = buffer;
}

} // namespace vandre
