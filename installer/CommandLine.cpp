// The installer's command line: standalone without arguments, launched with the caller's data.
#include "installer/CommandLine.h"

#include <climits>
#include <cstdint>

namespace vandre {

namespace {

// Turns the argument parts into a CommandLine: their number picks the form, an over-long path or
// key refuses it, and only then are the fields filled, with numbers read leniently by
// LeadingInteger.
constexpr std::size_t kLaunchedParts = 7;
constexpr std::size_t kLaunchedWithMinimum = 8;

// PATH_MAX includes the terminating null, so the longest accepted value has PATH_MAX - 1 bytes.
bool TooLong(const std::string& value) {
    return value.size() >= PATH_MAX;
}

} // namespace

const char* UsageLine() {
    return "usage: vandre [<pid> <caller path> <program index> <n> <product key> <language> "
           "[<minimum restore version>]]";
}

int LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned, because signed overflow would be undefined: "4294967295" wraps to -1, "-5" becomes
    // 4294967291 and then -5, and "12ab" stops at 12.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int>(value);
}

CommandLine ParseCommandLine(const std::vector<std::string>& parts) {
    CommandLine line;
    // An empty vector also counts as standalone.
    if (parts.size() <= 1) {
        return line;
    }
    if (parts.size() < kLaunchedParts) {
        line.kind = CommandLine::Kind::kUsage;
        line.problem = "wrong number of arguments";
        return line;
    }
    // The size check above makes both indexes valid; a refused line keeps its default fields.
    if (TooLong(parts[2]) || TooLong(parts[5])) {
        line.kind = CommandLine::Kind::kUsage;
        line.problem = "an argument is longer than a path may be";
        return line;
    }
    line.kind = CommandLine::Kind::kLaunched;
    line.callerPid = LeadingInteger(parts[1]);
    line.callerPath = parts[2];
    line.programIndex = LeadingInteger(parts[3]);
    line.fourthArgument = LeadingInteger(parts[4]);
    line.productKey = parts[5];
    // Case matters, position does not: "XCM1" sets the flag, "xcm1" leaves it false.
    line.cmFlag = line.productKey.find("CM") != std::string::npos;
    line.language = LeadingInteger(parts[6]);
    if (parts.size() == kLaunchedWithMinimum) {
        line.minimumRestoreVersion = LeadingInteger(parts[7]);
    }
    return line;
}

} // namespace vandre
