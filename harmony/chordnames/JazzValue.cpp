// The jazz value of the chord-name tables: writing and reading the six fields.
#include "harmony/chordnames/JazzValue.h"

#include "harmony/chordnames/DecimalField.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

constexpr int8_t kNotConvertible = 66;
constexpr std::size_t kFieldCount = 6;

// Undoes the byte wrap of `ReadDecimalByte`: "-1" arrives as 255 and becomes -1 again, while 0 to
// 127 pass unchanged.
int8_t SignedByte(std::string_view text) {
    const int value = ReadDecimalByte(text);
    return static_cast<int8_t>(value > 127 ? value - 256 : value);
}

} // namespace

std::string MakeJazzValue(const JazzFields& fields) {
    std::string text = std::to_string(fields.jazz_base);
    text += ',';
    text += std::to_string(fields.jazz_base_shift);
    text += ',';
    // The texts go in unescaped; a comma inside one would be read back as a field break and shift
    // the fields after it.
    text += fields.jazz_info1;
    text += ',';
    text += fields.jazz_info2;
    text += ',';
    text += std::to_string(fields.jazz_bass);
    text += ',';
    text += std::to_string(fields.jazz_bass_shift);
    return text;
}

bool ParseJazzValue(const std::string& value, JazzFields& fields) {
    // The parts are views into `value`, so the two texts are copied into strings when they are
    // stored.
    std::array<std::string_view, kFieldCount> parts{};
    std::string_view rest = value;
    std::size_t found = 0;
    while (found < kFieldCount) {
        const std::size_t comma = rest.find(',');
        // Without a further comma, the part is the whole remainder and still counts as found; an
        // empty value therefore yields one empty part.
        parts[found++] = rest.substr(0, comma);
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
    // Fields present are taken in order even when the value turns out short.
    if (found > 0) {
        fields.jazz_base = SignedByte(parts[0]);
    }
    if (found > 1) {
        fields.jazz_base_shift = SignedByte(parts[1]);
    }
    if (found > 2) {
        fields.jazz_info1 = std::string(parts[2]);
    }
    if (found > 3) {
        fields.jazz_info2 = std::string(parts[3]);
    }
    if (found > 4) {
        fields.jazz_bass = SignedByte(parts[4]);
    }
    // Only the sixth field must be non-empty: "0,0,,,0,0" is accepted. On failure, `jazz_base`
    // loses the value read above and `jazz_bass_shift` keeps its old one.
    if (found < kFieldCount || parts[5].empty()) {
        fields.jazz_base = kNotConvertible;
        return false;
    }
    fields.jazz_bass_shift = SignedByte(parts[5]);
    return true;
}
