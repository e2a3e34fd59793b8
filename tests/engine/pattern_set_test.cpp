// Tests of the pattern-file reader: header, pattern layouts, line limits and damaged files.
#include "engine/netz/PatternSet.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pattern texts built in memory are loaded into a PatternSet, and the tests check the return code,
// the printed message and the stored values together. Header writes the announced counts that
// steer the reader, Load runs it while capturing standard output, and ExpectConsistent checks the
// set afterwards, even when loading failed. A failed load may still leave the complete patterns
// read before the error.
std::string Header(long long patterns, long long inputs, long long outputs) {
    return "SNNS pattern definition file V1.4\n"
           "generated at Mon Apr 25 17:47:12 1994\n\n\n"
           "No. of patterns : " +
           std::to_string(patterns) + "\nNo. of input units : " + std::to_string(inputs) +
           "\nNo. of output units : " + std::to_string(outputs) + "\n\n";
}

// Loads `text`; the result, and what the reader wrote to standard output.
int Load(PatternSet& set, const std::string& text, std::string* printed = nullptr) {
    std::istringstream in(text);
    // Google Test allows one capture of standard output at a time, so it is opened just before the
    // load and closed right after it.
    testing::internal::CaptureStdout();
    const int result = set.LoadStream(in);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) {
        *printed = out;
    }
    return result;
}

// A span has no equality operator, so the values are copied into a vector that EXPECT_EQ can
// compare and print.
std::vector<float> Values(std::span<const float> values) {
    return {values.begin(), values.end()};
}

// Whatever the load returned, each counted pattern must have the full input and output width, and
// an index just outside either end must give an empty span.
void ExpectConsistent(const PatternSet& set) {
    for (int i = 0; i < set.GetCount(); ++i) {
        EXPECT_EQ(set.GetInput(i).size(), static_cast<std::size_t>(set.GetInputWidth()));
        EXPECT_EQ(set.GetTarget(i).size(), static_cast<std::size_t>(set.GetOutputWidth()));
    }
    EXPECT_TRUE(set.GetInput(set.GetCount()).empty());
    EXPECT_TRUE(set.GetInput(-1).empty());
}

class PatternLayoutTest : public testing::TestWithParam<const char*> {};

TEST_P(PatternLayoutTest, OutputsOnTheSameOrTheNextLine) {
    const std::string lineEnd = GetParam();
    // Pattern 1 has its outputs on the same line and pattern 2 on the next one. A line beginning
    // with a space is skipped, but one beginning with a tab is read as pattern 3. Pattern 4 starts
    // at "0 0", and the final line of fours is surplus because four patterns were announced.
    std::string text = Header(4, 3, 2) + "# Input pattern 1:\n" + "1 0 0.5 0.25 1\n" +
                       "# Input pattern 2:\n" + "0 1 -0.5 \n" + "1 0.75\n" + "% a comment\n" +
                       " 9 9 9 9 9 (a line beginning with a blank is no pattern)\n" + "\n" +
                       "\t1 1 1 \t0 0\n" + "0 0\n" + "1 1\n" + "4 4 4 4 4\n";
    if (lineEnd != "\n") {
        // Stepping by 2 jumps over the inserted pair; a smaller step would find the same line feed
        // again and never finish. The header's line ends are converted too.
        for (std::size_t pos = 0; (pos = text.find('\n', pos)) != std::string::npos; pos += 2) {
            text.replace(pos, 1, lineEnd);
        }
    }
    PatternSet set;
    ASSERT_EQ(Load(set, text), 0);
    ASSERT_EQ(set.GetCount(), 4);
    EXPECT_EQ(Values(set.GetInput(0)), (std::vector<float>{1, 0, 0.5f}));
    EXPECT_EQ(Values(set.GetTarget(0)), (std::vector<float>{0.25f, 1}));
    EXPECT_EQ(Values(set.GetInput(1)), (std::vector<float>{0, 1, -0.5f}));
    EXPECT_EQ(Values(set.GetTarget(1)), (std::vector<float>{1, 0.75f}));
    EXPECT_EQ(Values(set.GetInput(2)), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(Values(set.GetTarget(2)), (std::vector<float>{0, 0}));
    // Too few inputs on its line: the missing values stay 0 and the outputs come from the next line.
    EXPECT_EQ(Values(set.GetInput(3)), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Values(set.GetTarget(3)), (std::vector<float>{1, 1}));
    ExpectConsistent(set);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, PatternLayoutTest, testing::Values("\n", "\r\n"));

TEST(PatternSet, FewerPatternsThanAnnounced) {
    std::string text = Header(10, 1, 1);
    for (int i = 0; i < 8; ++i) {
        text += std::to_string(i) + " " + std::to_string(i % 2) + "\n";
    }
    PatternSet set;
    std::string printed;
    // Ten patterns are announced and eight supplied: the load reports failure, but the count is
    // lowered to 8 and those patterns stay readable.
    EXPECT_EQ(Load(set, text, &printed), -1);
    EXPECT_EQ(printed, "Falsche Anzahl von Patterns!\n");
    ASSERT_EQ(set.GetCount(), 8);
    EXPECT_EQ(set.GetInput(7)[0], 7.0f);
    EXPECT_EQ(set.GetTarget(7)[0], 1.0f);
    ExpectConsistent(set);
}

TEST(PatternSet, InputsOnlyAndEmptySets) {
    PatternSet set;
    // With an output width of 0 no line of outputs is expected, so the second line is the second
    // pattern. Its surplus value 5 is ignored.
    ASSERT_EQ(Load(set, Header(2, 2, 0) + "1 2\n3 4 5\n"), 0);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(Values(set.GetInput(1)), (std::vector<float>{3, 4}));
    EXPECT_TRUE(set.GetTarget(1).empty());

    PatternSet none;
    // Text without a header is not an error: the load returns 0 and leaves an empty set, and the
    // numbers are not taken for a pattern.
    ASSERT_EQ(Load(none, "no header at all\n1 2 3\n"), 0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetInputWidth(), 0);
}

TEST(PatternSet, LinesOf999CharactersAreTooWide) {
    struct Case {
        std::string text;
        int result;
        int count;
    };
    // The length includes the line feed: one digit, chars - 2 blanks and the line break.
    const auto line = [](std::size_t chars) { return "1" + std::string(chars - 2, ' ') + "\n"; };
    // A line of 998 characters passes and one of 999 fails. Patterns completed before the wide
    // line are kept, hence the count of 1 in the third case. In the fourth the inputs were read
    // but their outputs were not, so the pattern does not count.
    const Case cases[] = {
        {Header(1, 1, 0) + line(998), 0, 1},
        {Header(1, 1, 0) + line(999), -1, 0},
        {Header(2, 1, 0) + "2\n" + line(5000), -1, 1},
        {Header(1, 1, 1) + "1\n" + line(999), -1, 0},          // the outputs' line has the same limit
        {Header(1, 1, 0) + "1" + std::string(997, ' '), 0, 1}, // last line without a line break
    };
    for (const Case& c : cases) {
        PatternSet set;
        std::string printed;
        EXPECT_EQ(Load(set, c.text, &printed), c.result) << c.text.size();
        EXPECT_EQ(printed, c.result == 0 ? "" : "Pattern zu breit!\n");
        EXPECT_EQ(set.GetCount(), c.count);
        ExpectConsistent(set);
    }
}

TEST(PatternSet, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        int result;
        const char* printed;
    };
    // Impossible counts and widths are refused with a header message. Nine million patterns of 500
    // + 500 values would need 9,000,000,000 values, more than a 32-bit int can hold. Missing words
    // or unreadable numbers still return 0. The binary text passes its length, 8, because a plain
    // string literal would end at the first zero byte.
    const Case cases[] = {
        {"negative count", Header(-1, 2, 1), -1, "Falscher Patternkopf!\n"},
        {"negative width", Header(1, -2, 1), -1, "Falscher Patternkopf!\n"},
        {"wide input", Header(1, 1001, 1), -1, "Falscher Patternkopf!\n"},
        {"wide output", Header(1, 1, 1001), -1, "Falscher Patternkopf!\n"},
        {"count beyond int", Header(99999999999LL, 1, 1), -1, "Falscher Patternkopf!\n"},
        {"too many values", Header(9000000, 500, 500), -1, "Falscher Patternkopf!\n"},
        {"words missing", "No. of patterns\nNo. of input\nNo\n1 2\n", 0, ""},
        {"garbage numbers", Header(1, 2, 1) + "x 1e400 nan\n", 0, ""},
        {"header only", Header(3, 2, 1), -1, "Falsche Anzahl von Patterns!\n"},
        {"binary", Header(2, 1, 0) + std::string("\0\0\xff\n\x01 2\n", 8), 0, ""},
    };
    for (const Case& c : cases) {
        PatternSet set;
        std::string printed;
        EXPECT_EQ(Load(set, c.text, &printed), c.result) << c.name;
        EXPECT_EQ(printed, c.printed) << c.name;
        ExpectConsistent(set);
    }
}

TEST(PatternSet, FileNamesAndPrint) {
    testenv::ScopedTempFolder folder;
    {
        // The inner block closes the file, so its contents are flushed before Load opens it.
        // Binary mode keeps the line feeds as written.
        std::ofstream file(folder.Path() / "train.pat", std::ios::binary);
        file << Header(2, 2, 1) << "1 0.5 1\n-0.25 10 0\n";
    }
    PatternSet set;
    ASSERT_EQ(set.Load(folder.Path() / "train"), 0); // ".pat" is added when needed
    std::ostringstream printed;
    set.PrintTo(printed);
    // Each value has three decimals and two blanks after it; inputs and outputs take a line each,
    // and a blank line ends the pattern.
    EXPECT_EQ(printed.str(), "no patterns 2\nno inputs 2\nno outputs 1\n\n"
                             "1.000  0.500  \n1.000  \n\n"
                             "-0.250  10.000  \n0.000  \n\n");

    PatternSet missing;
    const std::string name = (folder.Path() / "none").string();
    // A file that cannot be opened is reported on standard error, unlike the format errors above.
    // The message gives both names, the plain one and the one with the ending.
    testing::internal::CaptureStderr();
    EXPECT_EQ(missing.Load(name), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open patternfile neither " + name + " nor " + name + ".pat\n");
}

} // namespace
