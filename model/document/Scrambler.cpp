// The keyless byte scrambler that hides the XML text of a document file.
#include "model/document/Scrambler.h"

namespace {

// The scrambler adds a position-dependent offset to every byte, counting modulo kRange in the
// non-zero byte values:
//   offset(i)  = (i * kStep) mod kPeriod
//   scramble   : b -> ((offset + b - 1) mod kRange) + 1
//   unscramble : c -> ((c - offset - 1) mod kRange) + 1, the remainder taken in 0..kRange-1
// kRange is 255, so every byte 1..255 comes back unchanged and no zero byte is ever produced (a zero
// would end the text). kStep and kPeriod only need to spread the offsets: 17 is prime to the period,
// and the prime period 241 (below kRange) repeats the offset pattern only every 241 bytes.
// Changing any of the three makes earlier files unreadable.
constexpr unsigned kStep = 17;
constexpr unsigned kPeriod = 241;
constexpr unsigned kRange = 255;
static_assert(kStep < kPeriod && kPeriod < kRange);

/// Walks the offsets of the positions 0, 1, 2, ... without a division per byte.
class Offsets {
public:
    unsigned Next() {
        const unsigned current = offset_;
        offset_ += kStep;
        if (offset_ >= kPeriod) {
            offset_ -= kPeriod;
        }
        return current;
    }

private:
    unsigned offset_ = 0;
};

} // namespace

void ScrambleText(std::string& text) {
    Offsets offsets;
    for (char& byte : text) {
        if (byte == '\0') {
            break;
        }
        // offset + b lies in 1..kPeriod + 254, below 2 * kRange: one subtraction wraps it into 1..kRange.
        unsigned value = offsets.Next() + static_cast<unsigned char>(byte);
        if (value > kRange) {
            value -= kRange;
        }
        byte = static_cast<char>(value);
    }
}

void UnscrambleText(std::string& text) {
    Offsets offsets;
    for (char& byte : text) {
        if (byte == '\0') {
            break;
        }
        // c - offset lies in 1 - (kPeriod - 1)..255: one addition wraps it into 1..kRange.
        int value = static_cast<int>(static_cast<unsigned char>(byte)) - static_cast<int>(offsets.Next());
        if (value < 1) {
            value += static_cast<int>(kRange);
        }
        byte = static_cast<char>(value);
    }
}
