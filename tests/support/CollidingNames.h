// Names whose standard string hashes agree in their low bits: hostile input for an index of names.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// `count` different XML names, `prefix` followed by a number, whose std::hash<std::string_view> values
/// agree in their low `bits` bits (all of them 0). The standard library's string hash takes no seed, so
/// anyone can find such names ahead, as here by trying numbers in turn: about count * 2^bits hashes. An
/// index that takes its places from those bits of that hash puts every one of them in the same place.
inline std::vector<std::string> NamesWithCollidingHashes(std::size_t count, int bits,
                                                         std::string_view prefix = "c") {
    const std::size_t mask = (std::size_t{1} << bits) - 1;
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
        if ((hash(std::string_view(name, length)) & mask) == 0) {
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
