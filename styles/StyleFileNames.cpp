// The names of a style's pattern files and networks, made from the style's name.
#include "styles/StyleFileNames.h"

#include <array>

namespace {

// Pattern and network names share one beginning, such as "hfd_", and differ only after it. The
// list functions collect the single names over both modes and every kind, while renaming searches
// a finished name and ignores its kind.
constexpr std::array<const char*, kStyleNetKinds> kPrefixes = {"hf", "hu", "hd", "u"};

/// The prefix, mode letter and "_" that begin a kind's file names.
std::string Beginning(int kind, bool minor) {
    // The range check comes before the cast, since a negative kind would otherwise become a huge
    // index.
    const char* prefix = kPrefixes[static_cast<std::size_t>(kind >= 0 && kind < kStyleNetKinds ? kind : 0)];
    return std::string(prefix) + (minor ? "m" : "d") + "_";
}

} // namespace

std::string PatternFileName(int kind, bool minor, std::string_view style, bool test) {
    return Beginning(kind, minor) + std::string(style) + (test ? "_test" : "") + ".pat";
}

std::string NetFileName(int kind, bool minor, std::string_view style) {
    return Beginning(kind, minor) + std::string(style) + ".net";
}

std::vector<std::string> PatternFileNames(std::string_view style) {
    std::vector<std::string> names;
    for (const bool minor : {false, true}) {
        for (int kind = 0; kind < kStyleNetKinds; ++kind) {
            // Major comes first, so the order starts "hfd_S.pat", "hfd_S_test.pat", "hud_S.pat".
            names.push_back(PatternFileName(kind, minor, style, false));
            names.push_back(PatternFileName(kind, minor, style, true));
        }
    }
    return names;
}

std::vector<std::string> StyleFileNames(std::string_view style) {
    std::vector<std::string> names = PatternFileNames(style);
    for (const bool minor : {false, true}) {
        for (int kind = 0; kind < kStyleNetKinds; ++kind) {
            names.push_back(NetFileName(kind, minor, style));
        }
    }
    return names;
}

std::string RenamedStyleFileName(std::string_view fileName, std::string_view oldStyle,
                                 std::string_view newStyle) {
    // Searching for an empty name would match the first bare "_" and insert the new name there.
    const std::size_t at =
        oldStyle.empty() ? std::string_view::npos : fileName.find("_" + std::string(oldStyle));
    if (at == std::string_view::npos) {
        return std::string(fileName);
    }
    // For "hfd_te_test.pat" and "te", at is 3, so the tail kept starts at 6, "_test.pat".
    return std::string(fileName.substr(0, at)) + "_" + std::string(newStyle) +
           std::string(fileName.substr(at + 1 + oldStyle.size()));
}
