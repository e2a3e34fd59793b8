// Names the standard string hash puts in one place of an index: hostile input for an index of names.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

/// `count` different names, `prefix` followed by a number, whose std::hash<std::string_view> values are
/// multiples of `places`. The standard library's string hash takes no seed, so anyone can find such names
/// ahead, as here by trying numbers in turn: about count * places hashes. An index of `places` places that
/// takes a name's place from that hash modulo `places` puts every one of them in the same place.
inline std::vector<std::string> NamesInOnePlace(std::size_t count, std::size_t places,
                                                std::string_view prefix = "c") {
    std::vector<std::string> names;
    names.reserve(count);
    // The number counts up in place, digit by digit, in a plain array: this loop runs millions of times,
    // also in the unoptimised sanitizer build of the tests.
    char name[64] = {};
    const std::size_t start = prefix.copy(name, sizeof name - 24);
    std::size_t length = start + 1;
    name[start] = '0';
    const std::hash<std::string_view> hash;
    while (names.size() < count) {
        if (hash(std::string_view(name, length)) % places == 0) {
            names.emplace_back(name, length);
        }
        char* digit = name + length;
        while (digit > name + start && digit[-1] == '9') {
            *--digit = '0';
        }
        if (digit == name + start) {
            name[length++] = '0';
            name[start] = '1';
        } else {
            ++digit[-1];
        }
    }
    return names;
}

/// `count` different XML names, `prefix` followed by a number, whose std::hash<std::string_view> values
/// agree in their low `bits` bits (all of them 0): an index of a power of two of places that takes its
/// places from those bits of that hash puts every one of them in the same place.
inline std::vector<std::string> NamesWithCollidingHashes(std::size_t count, int bits,
                                                         std::string_view prefix = "c") {
    return NamesInOnePlace(count, std::size_t{1} << bits, prefix);
}

/// The places (buckets) a std::unordered_map or std::unordered_set ends with after `count` different keys
/// were entered one by one. The standard library takes a key's place from its hash modulo that number (a
/// prime in the library the program is built with, so names sharing low bits of their hashes spread), which
/// depends only on the number of keys: NamesInOnePlace(count, PlacesAfter(count)) all land in one place of
/// such a container keyed by the standard hash.
inline std::size_t PlacesAfter(std::size_t count) {
    std::unordered_set<std::size_t> keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys.insert(i);
    }
    return keys.bucket_count();
}

/// A family of names the tests of an index try: which of the names, by their number, are ones that the
/// standard hash puts in one place (the others plain).
struct NameFamily {
    const char* what;
    bool (*colliding)(std::size_t i);
};

inline constexpr NameFamily kNameFamilies[] = {
    {"colliding names", [](std::size_t) { return true; }},
    {"plain names", [](std::size_t) { return false; }},
    {"colliding and plain names in turn", [](std::size_t i) { return i % 2 == 0; }},
};
