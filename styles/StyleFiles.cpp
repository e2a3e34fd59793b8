// Removing and renaming the files of a style inside the networks folder.
#include "styles/StyleFiles.h"

#include "platform/FileClaims.h"
#include "platform/FileNames.h"
#include "platform/SaveTarget.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace {

/// The kind of work under which a training claims the twins of its nets.
constexpr const char* kTrainingClaim = "training";
/// The ends of the names of a net's twin and of a pattern file's twin.
constexpr std::string_view kNetTwinEnd = ".net.tmp";
constexpr std::string_view kPatternTwinEnd = ".pat.tmp";

bool IsTwinName(std::string_view name) {
    for (const std::string_view end : {kNetTwinEnd, kPatternTwinEnd}) {
        if (name.ends_with(end) && name.size() > end.size()) {
            return true;
        }
    }
    return false;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) {
            break;
        }
        result.append(text.substr(pos, hit - pos));
        result.append(to);
        pos = hit + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

bool IsSafeStyleFileName(std::string_view name) {
    return platform::IsBareFileName(name) && name.find(':') == std::string_view::npos;
}

bool IsSafeStyleName(std::string_view name) {
    // A style name only ever stands after "_" inside a file name, where "." alone is harmless.
    return name == "." || IsSafeStyleFileName(name);
}

int DeleteFileIfExists(const std::string& folder, std::string_view name) {
    if (!IsSafeStyleFileName(name)) {
        return 0;
    }
    const std::filesystem::path path = folder + std::string(name);
    if (!Exists(path)) {
        return 0;
    }
    std::error_code error;
    return std::filesystem::remove(path, error) && !error ? 1 : 0;
}

void ClaimTwin(const std::string& folder, std::string_view name) {
    const std::string twinName = std::string(name) + kTwinSuffix;
    if (!folder.empty() && IsSafeStyleFileName(twinName)) {
        platform::ClaimFile(folder, kTrainingClaim, twinName);
    }
}

int ReplaceByTwin(const std::string& folder, std::string_view name) {
    const std::string twinName = std::string(name) + kTwinSuffix;
    if (!IsSafeStyleFileName(twinName)) {
        return 0;
    }
    int result = 0;
    if (Exists(folder + twinName)) {
        std::error_code error;
        std::filesystem::rename(folder + twinName, folder + std::string(name), error);
        result = error ? -1 : 1;
    }
    platform::ReleaseFile(folder, kTrainingClaim, twinName);
    return result;
}

int DeleteTwin(const std::string& folder, std::string_view name) {
    const std::string twinName = std::string(name) + kTwinSuffix;
    const int result = DeleteFileIfExists(folder, twinName);
    if (IsSafeStyleFileName(twinName)) {
        platform::ReleaseFile(folder, kTrainingClaim, twinName);
    }
    return result;
}

int RemoveTrainingLeftovers(const std::string& folder) {
    if (folder.empty()) {
        return 0;
    }
    std::vector<std::string> twins;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        if (IsTwinName(name) &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(it->path(), statusError))) {
            twins.push_back(name);
        }
    }
    // The claims are read after the twins are listed: a program claims a twin before it writes it, so
    // every twin listed whose program runs is claimed by then.
    const std::set<std::string> claimed = platform::ClaimedFiles(folder, kTrainingClaim);
    int removed = 0;
    for (const std::string& name : twins) {
        if (!claimed.contains(name)) {
            removed += DeleteFileIfExists(folder, name);
        }
    }
    // A twin being written when its training was killed: "<name>.net.tmp.tmp.<pid>.<n>".
    return removed + platform::RemoveStaleMarkedTemporaries(folder, kNetTwinEnd);
}

int RenameStyleFile(const StilEintrag& entry, std::string_view newName, const std::string& sourceFolder,
                    const std::string& targetFolder, std::string& fileName) {
    const std::string oldMark = "_" + entry.name;
    // An empty old name would make every "_" a match and rewrite names that do not belong to the style.
    if (!IsSafeStyleFileName(fileName) || !IsSafeStyleName(newName) || entry.name.empty() ||
        fileName.find(oldMark) == std::string::npos) {
        return 0;
    }
    const std::string changed = ReplaceAll(fileName, oldMark, "_" + std::string(newName));
    if (!IsSafeStyleFileName(changed)) {
        return 0;
    }
    const std::filesystem::path source = sourceFolder + fileName;
    const std::filesystem::path target = targetFolder + changed;
    fileName = changed;
    if (!Exists(source)) {
        return 0;
    }
    // Removing the target first would destroy the very file that is to be moved.
    std::error_code error;
    if (Exists(target) && std::filesystem::equivalent(source, target, error)) {
        return 1;
    }
    DeleteFileIfExists(targetFolder, changed);
    std::filesystem::rename(source, target, error);
    return error ? 0 : 1;
}
