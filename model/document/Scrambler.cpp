// The keyless byte scrambler that hides the XML text of a document file.
#include "model/document/Scrambler.h"

#include <cstddef>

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

unsigned OffsetAt(std::size_t position) {
    return static_cast<unsigned>((position % kPeriod) * kStep % kPeriod);
}

} // namespace

void ScrambleText(std::string& text) {
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const unsigned b = static_cast<unsigned char>(text[i]);
        text[i] = static_cast<char>((OffsetAt(i) + b - 1) % kRange + 1);
    }
}

void UnscrambleText(std::string& text) {
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        // kRange is added once so that the difference stays non-negative: the offset is below kRange.
        text[i] = static_cast<char>((c + kRange - OffsetAt(i) - 1) % kRange + 1);
    }
}
