// A string hash under a secret key drawn once per process.
#include "platform/KeyedHash.h"

#include <sys/random.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>

namespace platform {

namespace {

/// The bytes as a little-endian word (count at most 8).
std::uint64_t LittleEndianWord(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    return word;
}

/// The state of SipHash, four words mixed by its rounds.
struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void Round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    void Absorb(std::uint64_t word) {
        v3 ^= word;
        Round();
        Round();
        v0 ^= word;
    }
};

/// A key from the system's random source; should that fail (a kernel without it), from the clock and
/// the addresses the loader chose for this run, which no file can foresee either.
HashKey DrawKey() {
    HashKey key{};
    auto* bytes = reinterpret_cast<unsigned char*>(key.data());
    std::size_t filled = 0;
    while (filled < sizeof key) {
        const ssize_t got = getrandom(bytes + filled, sizeof key - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            break;
        }
    }
    if (filled < sizeof key) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        key[0] ^= static_cast<std::uint64_t>(now);
        key[1] ^= reinterpret_cast<std::uintptr_t>(&key) ^ reinterpret_cast<std::uintptr_t>(&DrawKey);
    }
    return key;
}

} // namespace

std::uint64_t SipHash24(std::string_view bytes, const HashKey& key) {
    SipState state{key[0] ^ 0x736f6d6570736575ULL, key[1] ^ 0x646f72616e646f6dULL,
                   key[0] ^ 0x6c7967656e657261ULL, key[1] ^ 0x7465646279746573ULL};
    const std::size_t whole = bytes.size() & ~std::size_t{7};
    for (std::size_t at = 0; at < whole; at += 8) {
        state.Absorb(LittleEndianWord(bytes.data() + at, 8));
    }
    // The last word: the bytes left over, and the length's low byte at the top.
    state.Absorb(LittleEndianWord(bytes.data() + whole, bytes.size() - whole) |
                 (std::uint64_t{bytes.size() & 0xFF} << 56));
    state.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) {
        state.Round();
    }
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t KeyedHash(std::string_view bytes) {
    static const HashKey key = DrawKey();
    return SipHash24(bytes, key);
}

} // namespace platform
