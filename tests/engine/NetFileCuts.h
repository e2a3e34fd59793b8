// The places at which the tests cut a network file short: after every line break and at drawn offsets
// inside the lines.
#pragma once

#include "engine/netz/Netz.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

/// The lengths of the proper prefixes of `text` that end right after a line break, and `samples` more
/// drawn with `seed` anywhere before the end (most of them inside lines), in increasing order.
inline std::set<std::size_t> NetFileCuts(const std::string& text, int samples, std::uint32_t seed) {
    std::set<std::size_t> cuts;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n') {
            cuts.insert(i + 1);
        }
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

/// Expects every prefix of the network file `text` that NetFileCuts gives to be refused with a reason.
/// The whole file must load: a net the program wrote is read, whatever is cut from it is not.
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
