// The ASCII text helpers: the leading whole number of a text as the dialogs' edits read it.
#include "platform/AsciiText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace {

struct LeadingCase {
    std::string_view text;
    int expected;
};

TEST(ParseLeadingInt, ReadsTheNumberATextBeginsWith) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const LeadingCase cases[] = {
        {"120", 120},
        {"  75 %", 75},
        {"\t-40x", -40},
        {"+8", 8},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {"x12", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999", kMax},
        {"-2147483648", kMin},
        {"-99999999999", kMin},
        {"000000000000000000042", 42},
    };
    for (const LeadingCase& c : cases) {
        EXPECT_EQ(platform::ParseLeadingInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

} // namespace
