// The installer's own version record and its text.
#pragma once

#include <cstdint>
#include <string>

namespace vandre {

/// The installer's own version: major, minor, build, a letter and its text "%i.%i-%02i%c".
struct ProgramVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t build = 0;
    char letter = ' ';
    std::string text;

    /// Stores the four values and sets the text from them.
    void FormatVersionText(std::uint8_t majorValue, std::uint8_t minorValue, std::uint8_t buildValue,
                           char letterValue);
};

} // namespace vandre
