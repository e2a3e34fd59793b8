// Whether the file names made from a style name fit the file system of the networks folder.
#include "styles/StyleNameLength.h"

#include "platform/AsciiText.h"
#include "platform/FileNames.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFiles.h"
#include "styles/WorkFileNames.h"

#include <algorithm>
#include <vector>

namespace {

/// The most bytes a style name may have in a file name of `fixed` bytes made of an empty style name and
/// of `single` bytes made of a name of one byte: the name stands there `single - fixed` times, and the
/// rest is fixed. No bound (`most` stays) when the name does not stand in it.
std::size_t MostBytesIn(std::size_t fixed, std::size_t single, std::size_t room, std::size_t most) {
    const std::size_t times = single - fixed;
    if (times == 0) {
        return most;
    }
    return std::min(most, fixed < room ? (room - fixed) / times : 0);
}

} // namespace

bool StyleFileNameFits(std::string_view fileName, const std::string& folder) {
    return fileName.size() + LongestWorkSuffix() <= platform::MaxFileNameBytes(folder);
}

std::size_t MaxStyleNameBytes(const std::string& folder, const StilEintrag* renamed) {
    const std::size_t limit = platform::MaxFileNameBytes(folder);
    const std::size_t room = limit > LongestWorkSuffix() ? limit - LongestWorkSuffix() : 0;
    std::size_t most = limit;
    const std::vector<std::string> fixed = StyleFileNames("");
    const std::vector<std::string> single = StyleFileNames("x");
    for (std::size_t i = 0; i < fixed.size() && i < single.size(); ++i) {
        most = MostBytesIn(fixed[i].size(), single[i].size(), room, most);
    }
    if (renamed != nullptr) {
        for (const std::string& file : renamed->files) {
            // A file of a name that is never moved keeps it.
            if (!file.empty() && IsSafeStyleFileName(file)) {
                most = MostBytesIn(RenamedStyleFileName(file, renamed->name, "").size(),
                                   RenamedStyleFileName(file, renamed->name, "x").size(), room, most);
            }
        }
    }
    return most;
}

std::optional<std::string> StyleNameLengthProblem(std::string_view name, const std::string& folder,
                                                  const StilEintrag* renamed) {
    const std::size_t most = MaxStyleNameBytes(folder, renamed);
    if (name.size() <= most) {
        return std::nullopt;
    }
    // The name is UTF-8: a character outside ASCII takes two or three bytes of a file name (four beyond
    // the first plane, which the style list does not hold).
    return "the style name \"" + std::string(name) +
           "\" is too long: the program makes file names of it in the networks folder " +
           platform::QuotedPath(platform::FolderPath(folder)) + ", where a file name may have at most " +
           std::to_string(platform::MaxFileNameBytes(folder)) + " bytes, so a style name may have at most " +
           std::to_string(most) +
           " characters there, a character outside ASCII counting as two (such as \"\u00e9\") or three "
           "(such as \"\u20ac\"), and this one counts as " +
           std::to_string(name.size());
}

std::optional<std::string> StyleNameLengthRefusal(std::string_view name, const std::string& folder,
                                                  const StilEintrag* renamed) {
    std::optional<std::string> problem = StyleNameLengthProblem(name, folder, renamed);
    return problem ? std::optional<std::string>(platform::AsSentence(*problem)) : std::nullopt;
}
