// Removing and renaming the files of a style inside the networks folder.
#include "styles/StyleFiles.h"

#include "platform/FileClaims.h"
#include "platform/FileNames.h"
#include "platform/SaveTarget.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleNameLength.h"
#include "styles/WorkFileNames.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace {

/// The kind of work under which a training claims the twins of its nets.
constexpr const char* kTrainingClaim = "training";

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

bool ClaimTwin(const std::string& folder, std::string_view name, std::string* error) {
    const std::string twinName = std::string(name) + kTwinSuffix;
    if (folder.empty() || !IsSafeStyleFileName(twinName)) {
        if (error != nullptr) {
            *error = "\"" + twinName + "\" is no file name in a folder";
        }
        return false;
    }
    return platform::ClaimFile(folder, kTrainingClaim, twinName, error);
}

int ReplaceByTwin(const std::string& folder, std::string_view name, TwinClaim claim) {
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
    if (claim == TwinClaim::kGiveUp) {
        platform::ReleaseFile(folder, kTrainingClaim, twinName);
    }
    return result;
}

void ReleaseTwin(const std::string& folder, std::string_view name) {
    platform::ReleaseFile(folder, kTrainingClaim, std::string(name) + kTwinSuffix);
}

std::set<std::string> TwinsClaimedElsewhere(const std::string& folder,
                                            const std::vector<std::string>& names) {
    const platform::FolderClaims claims = platform::ReadClaims(folder, kTrainingClaim);
    std::set<std::string> claimed;
    for (const std::string& name : names) {
        if (claims.elsewhere.contains(name + kTwinSuffix)) {
            claimed.insert(name);
        }
    }
    return claimed;
}

int DeleteTwin(const std::string& folder, std::string_view name) {
    const std::string twinName = std::string(name) + kTwinSuffix;
    const int result = DeleteFileIfExists(folder, twinName);
    if (IsSafeStyleFileName(twinName)) {
        platform::ReleaseFile(folder, kTrainingClaim, twinName);
    }
    return result;
}

int RemoveTrainingLeftovers(const std::string& folder, const std::set<std::string>& names) {
    if (folder.empty()) {
        return 0;
    }
    std::vector<std::string> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path().filename().string());
    }
    // The claims are read after the folder is listed: a program claims a twin before it writes it, so
    // every twin listed whose program runs is claimed by then.
    const platform::FolderClaims claims = platform::ReadClaims(folder, kTrainingClaim);
    if (claims.unknown) {
        return 0;
    }
    std::set<std::string> twins;
    for (const std::string& name : names) {
        twins.insert(name + kTwinSuffix);
    }
    twins.insert(claims.ended.begin(), claims.ended.end());
    std::erase_if(twins, [&claims](const std::string& twin) {
        return claims.running.contains(twin) || !twin.ends_with(kTwinSuffix) || !IsSafeStyleFileName(twin);
    });
    int removed = 0;
    for (const std::string& name : entries) {
        // A twin, or one being written when its program was killed: "<twin>.tmp.<pid>.<n>".
        bool stale = twins.contains(name);
        for (std::size_t at = name.find(kTwinSuffix); !stale && at != std::string::npos;
             at = name.find(kTwinSuffix, at + 1)) {
            const std::string_view base = std::string_view(name).substr(0, at);
            stale = twins.contains(std::string(base)) &&
                    platform::TemporaryOwnerEnded(platform::TemporaryNameOwner(name, base));
        }
        std::error_code statusError;
        if (stale &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + name, statusError))) {
            removed += DeleteFileIfExists(folder, name);
        }
    }
    platform::RemoveEndedClaims(claims);
    return removed;
}

std::optional<std::string> MovedStyleFileName(const StilEintrag& entry, std::string_view newName,
                                              const std::string& targetFolder, std::string_view fileName) {
    // An empty old name would make every "_" a match and rewrite names that do not belong to the style.
    if (!IsSafeStyleFileName(fileName) || !IsSafeStyleName(newName) || entry.name.empty() ||
        fileName.find("_" + entry.name) == std::string_view::npos) {
        return std::nullopt;
    }
    std::string changed = RenamedStyleFileName(fileName, entry.name, newName);
    // A name of a work file's shape would be taken by the sweeps for one of theirs and deleted: the file
    // keeps the name it has, as the import refuses to bring a file of such a name. So does a file whose
    // name, or a work file's beside it, would be too long for the folder.
    if (!IsSafeStyleFileName(changed) || WorkFileShape(changed) ||
        !StyleFileNameFits(changed, targetFolder)) {
        return std::nullopt;
    }
    return changed;
}
