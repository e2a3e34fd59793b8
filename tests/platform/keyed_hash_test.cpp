// Tests of the keyed string hash that indexes of names from files use.
#include "platform/KeyedHash.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

/// The key of the published test vectors of SipHash: the bytes 0, 1, ..., 15.
constexpr platform::HashKey kVectorKey = {0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};

/// The bytes 0, 1, ..., length - 1: the messages of the published test vectors.
std::string CountingBytes(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

// The values the authors of SipHash-2-4 published: the empty message (only the length word) and the
// fifteen bytes of their worked example (one whole word and seven bytes left over).
TEST(KeyedHash, SipHashGivesThePublishedValues) {
    const struct {
        std::size_t length;
        std::uint64_t hash;
    } cases[] = {
        {0, 0x726fdb47dd0e0e31ULL},
        {15, 0xa129ca6149be45e5ULL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SipHash24(CountingBytes(c.length), kVectorKey), c.hash) << c.length << " bytes";
    }
}

// Every call of the run gives a name the same value, the key being drawn once.
TEST(KeyedHash, ProcessKeyStaysForTheRun) {
    for (const std::string name : {"", "a", "voice", "a name longer than one word of eight bytes"}) {
        EXPECT_EQ(platform::KeyedHash(name), platform::KeyedHash(std::string(name))) << name;
    }
}

/// The fingerprint of the key a new run of the probe program draws; empty when it could not be run.
std::string ProbeFingerprint() {
    std::string printed;
    if (FILE* probe = ::popen("'" VARNEL_KEYED_HASH_PROBE "'", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, probe) != nullptr) {
            printed = line;
        }
        ::pclose(probe);
    }
    return printed;
}

// Every run draws a key of its own: two new runs of a program and this one hash one text to three
// values, so names chosen against the key of one run cost nothing in another.
TEST(KeyedHash, EachRunDrawsItsOwnKey) {
    const std::string first = ProbeFingerprint();
    const std::string second = ProbeFingerprint();
    ASSERT_EQ(first.size(), 17u) << first;
    ASSERT_EQ(second.size(), 17u) << second;
    char own[32] = {};
    std::snprintf(own, sizeof own, "%016" PRIx64 "\n", platform::KeyedHash("a fingerprint of the run's key"));
    EXPECT_NE(first, second);
    EXPECT_NE(first, own);
    EXPECT_NE(second, own);
}

} // namespace
