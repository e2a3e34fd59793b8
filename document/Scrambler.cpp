// The keyless byte scrambler that hides the XML text of a document file.
#include "document/Scrambler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
static_assert(kStep < kPeriod && kPeriod < kRange && kRange == 255);

/// The offsets of one period, so that the byte loops are plain table lookups the compiler can
/// turn into vector code.
constexpr std::array<std::uint8_t, kPeriod> kOffsets = [] {
    std::array<std::uint8_t, kPeriod> offsets{};
    for (unsigned i = 0; i < kPeriod; ++i) {
        offsets[i] = static_cast<std::uint8_t>(i * kStep % kPeriod);
    }
    return offsets;
}();

// With kRange 255 the wrap-around of both directions is the byte arithmetic's own overflow, put
// right by one: offset + b above 255 gives (offset + b - 256) + 1, and c - offset below 1 gives
// (c - offset + 256) - 1.
void ScramblePeriod(std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t sum = static_cast<std::uint8_t>(bytes[i] + kOffsets[i]);
        bytes[i] = static_cast<std::uint8_t>(sum + (sum < bytes[i] ? 1 : 0));
    }
}

/// Unscrambles `count` bytes of one period from `from` into `to`, which may be the same place.
void UnscramblePeriod(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = from[i];
        const std::uint8_t difference = static_cast<std::uint8_t>(byte - kOffsets[i]);
        to[i] = static_cast<std::uint8_t>(difference - (byte <= kOffsets[i] ? 1 : 0));
    }
}

void UnscramblePeriodInPlace(std::uint8_t* bytes, std::size_t count) {
    UnscramblePeriod(bytes, bytes, count);
}

/// Applies `period` to the bytes up to the first zero byte, one period of offsets at a time.
template <typename PeriodFunction>
void TransformUntilZero(std::string& text, std::size_t from, PeriodFunction period) {
    if (from >= text.size()) {
        return;
    }
    const void* zero = std::memchr(text.data() + from, '\0', text.size() - from);
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()) - from
                        : text.size() - from;
    auto* bytes = reinterpret_cast<std::uint8_t*>(text.data() + from);
    for (std::size_t start = 0; start < length; start += kPeriod) {
        period(bytes + start, std::min<std::size_t>(kPeriod, length - start));
    }
}

} // namespace

void ScrambleText(std::string& text, std::size_t from) {
    TransformUntilZero(text, from, ScramblePeriod);
}

void UnscrambleText(std::string& text) {
    TransformUntilZero(text, 0, UnscramblePeriodInPlace);
}

std::string UnscrambledCopy(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::string plain(text.size(), '\0');
    const auto* from = reinterpret_cast<const std::uint8_t*>(text.data());
    auto* to = reinterpret_cast<std::uint8_t*>(plain.data());
    for (std::size_t start = 0; start < text.size(); start += kPeriod) {
        UnscramblePeriod(from + start, to + start, std::min<std::size_t>(kPeriod, text.size() - start));
    }
    return plain;
}
