// A string hash under a secret key drawn once per process, for indexes of names that come from files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

/// The two 64-bit words of a SipHash key.
using HashKey = std::array<std::uint64_t, 2>;

/// SipHash-2-4 of the bytes under the key: a hash whose values nobody can foresee without the key, so
/// that nobody can choose names that it puts in one place.
std::uint64_t SipHash24(std::string_view bytes, const HashKey& key);

/// SipHash-2-4 under this process's key, drawn from the system's random source at the first call
/// (thread-safe). The standard library's string hash takes no key, so names that it puts in one place of
/// an index can be computed ahead and written into a file; under a key of its own for every run, the cost
/// of an index of names depends on their number, not on the names. The values differ from run to run:
/// use it for places in an index, never for anything kept or shown.
std::uint64_t KeyedHash(std::string_view bytes);

/// The hasher of every std::unordered_map and std::unordered_set whose keys are names or other texts read
/// from a file, a request or a package: KeyedHash, so that no choice of keys puts many in one place.
struct KeyedStringHash {
    std::size_t operator()(std::string_view text) const { return static_cast<std::size_t>(KeyedHash(text)); }
};

} // namespace platform
