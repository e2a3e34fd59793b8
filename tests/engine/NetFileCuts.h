// The places at which the tests cut a network file short: after every line break and at drawn offsets
// inside the lines.
#pragma once

#include "engine/netz/Netz.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

/// The lengths of the proper prefixes of `text` that end right after a line break, those that lack only some
/// of its last three characters, and `samples` more drawn with `seed` anywhere before the end (most of them
/// inside lines), in increasing order.
inline std::set<std::size_t> NetFileCuts(const std::string& text, int samples, std::uint32_t seed) {
    std::set<std::size_t> cuts;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n') {
            cuts.insert(i + 1);
        }
    }
    for (std::size_t lost = 1; lost <= 3 && lost < text.size(); ++lost) {
        cuts.insert(text.size() - lost);
    }
    platform::RandomGenerator random(seed);
    for (int i = 0; i < samples && text.size() > 1; ++i) {
        // Two draws make offsets beyond the generator's 15 bits.
        const std::size_t offset =
            (static_cast<std::size_t>(random.Next()) << 15 | static_cast<std::size_t>(random.Next())) %
            (text.size() - 1);
        cuts.insert(offset + 1);
    }
    return cuts;
}

/// True when the prefix of `text` of length `cut` holds all of it: only white space after the last token is
/// lost, and the prefix ends with white space, so that its last number is known to be whole.
inline bool CutLosesNothing(const std::string& text, std::size_t cut) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return cut > 0 && space(text[cut - 1]) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(cut), text.end(), space);
}

/// Expects every prefix of the network file `text` (one that declares its units' links) that NetFileCuts
/// gives to be refused with a reason, unless it lost nothing (CutLosesNothing): that one loads, as the
/// whole file must. A net the program wrote is read, whatever is cut from it is not.
inline void ExpectEveryCutRefused(const std::string& text, const std::string& name, int samples,
                                  std::uint32_t seed) {
    {
        Netz whole;
        std::istringstream in(text);
        std::string problem;
        ASSERT_EQ(whole.LoadStream(in, name, &problem), Netz::kOk) << name << ": " << problem;
    }
    testing::internal::CaptureStderr();
    int accepted = 0;
    for (const std::size_t cut : NetFileCuts(text, samples, seed)) {
        Netz net;
        std::istringstream in(text.substr(0, cut));
        std::string problem;
        const int result = net.LoadStream(in, name, &problem);
        if (CutLosesNothing(text, cut)) {
            EXPECT_EQ(result, Netz::kOk)
                << name << " without its last " << text.size() - cut << " characters: " << problem;
            continue;
        }
        if (result == Netz::kOk || problem.empty()) {
            // One report per file is enough to see the fault; the count says how widespread it is.
            if (++accepted == 1) {
                ADD_FAILURE() << name << " cut after " << cut << " of " << text.size()
                              << " bytes was read as a network (\"..."
                              << text.substr(cut > 40 ? cut - 40 : 0, cut > 40 ? 40 : cut) << "\")";
            }
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(accepted, 0) << name << ": prefixes read as networks";
}
