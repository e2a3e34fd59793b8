// Where an update may write: entries of the update resolved strictly inside their base folder.
#include "installer/TargetPaths.h"

#include "platform/FileNames.h"

#include <climits>
#include <string>
#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// pass for a value below 0x20, so names with umlauts would be refused.
bool HasControlCharacter(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// symlink_status looks at the entry itself, so a dangling link still counts; a missing entry or an
// error gives false.
bool IsLink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// is_directory follows links, so a linked bin counts here; ProgramAreas checks separately where it
// leads.
bool IsInstalledLayout(const fs::path& root) {
    std::error_code ec;
    return fs::is_directory(root / "bin", ec) && fs::is_directory(root / "share" / "varnel", ec);
}

} // namespace

std::optional<RelativeEntry> ParseRelativeEntry(std::string_view stored) {
    if (stored.empty() || stored.size() >= PATH_MAX || HasControlCharacter(stored)) {
        return std::nullopt;
    }
    RelativeEntry entry;
    std::string text = platform::PathFromStored(stored).string();
    if (text.front() == '/') {
        return std::nullopt;
    }
    // One trailing slash marks a folder and is dropped; a second one stays behind and is refused
    // as an empty component.
    if (text.back() == '/') {
        entry.folder = true;
        text.pop_back();
    }
    std::size_t start = 0;
    // The bound is <= so that an empty last component is seen: "a//" has become "a/", and the pass
    // with start == 2 finds "" and refuses it.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view component = std::string_view(text).substr(start, end - start);
        if (component.empty() || component == "." || component == "..") {
            return std::nullopt;
        }
        start = end + 1;
    }
    entry.path = text;
    return entry;
}

// Compares whole components, not characters, so /opt/app2/x is not inside /opt/app. The area
// itself does not count, and an empty area list admits nothing. Links are not resolved here, so
// callers pass canonical paths.
bool IsStrictlyInside(const fs::path& path, const Areas& areas) {
    for (const fs::path& area : areas) {
        auto pathIt = path.begin();
        bool inside = !area.empty();
        for (auto areaIt = area.begin(); inside && areaIt != area.end(); ++areaIt, ++pathIt) {
            if (areaIt->empty() && std::next(areaIt) == area.end()) {
                break; // a trailing separator of the area
            }
            inside = pathIt != path.end() && *pathIt == *areaIt;
        }
        // Something must remain after the area's components; an empty rest is just a trailing
        // separator, which still names the area itself.
        if (inside && pathIt != path.end() && !pathIt->empty()) {
            return true;
        }
    }
    return false;
}

// The parent is resolved through its links but need not exist yet, so new files in new folders
// work. If the last component is a link it is followed too, since writing would land at its
// destination; a dangling one gives nothing.
std::optional<fs::path> CanonicalTarget(const fs::path& path) {
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
    if (ec || parent.empty()) {
        return std::nullopt;
    }
    fs::path target = parent / path.filename();
    if (IsLink(target)) {
        target = fs::canonical(target, ec);
        if (ec) {
            return std::nullopt;
        }
    }
    return target;
}

std::optional<fs::path> ResolveTarget(const fs::path& base, std::string_view stored, const Areas& areas,
                                      bool* folder) {
    const std::optional<RelativeEntry> entry = ParseRelativeEntry(stored);
    if (!entry || base.empty()) {
        return std::nullopt;
    }
    // The area check comes after links are resolved, because a harmless-looking entry can lead
    // elsewhere through a linked folder. `folder` is set only on success.
    std::optional<fs::path> target = CanonicalTarget(base / entry->path);
    if (!target || !IsStrictlyInside(*target, areas)) {
        return std::nullopt;
    }
    if (folder != nullptr) {
        *folder = entry->folder;
    }
    return target;
}

// Repeats the checks of ResolveTarget in the same order to name the first that fails; empty means
// the entry is accepted. A new rule there needs its reason here.
std::string WhyRefused(const fs::path& base, std::string_view stored, const Areas& areas) {
    if (stored.empty()) {
        return "leer";
    }
    if (stored.size() >= PATH_MAX) {
        return "zu lang";
    }
    if (HasControlCharacter(stored)) {
        return "enthält ein Steuerzeichen";
    }
    const std::string text = platform::PathFromStored(stored).string();
    if (text.front() == '/') {
        return "ist ein absoluter Pfad";
    }
    for (const fs::path& component : fs::path(text)) {
        if (component == "..") {
            return "enthält \"..\"";
        }
    }
    // Absolute paths and ".." already have their own answers, so only an empty component or "." is
    // left to fail here.
    if (!ParseRelativeEntry(stored)) {
        return "enthält einen leeren Pfadteil oder \".\"";
    }
    if (base.empty()) {
        return "kein Zielordner";
    }
    const std::optional<fs::path> target = CanonicalTarget(base / ParseRelativeEntry(stored)->path);
    if (!target) {
        return "ein Verweis (Link) auf dem Weg führt ins Leere";
    }
    if (!IsStrictlyInside(*target, areas)) {
        return "führt nach \"" + target->string() + "\", aus dem Zielordner hinaus";
    }
    return {};
}

std::string WhyRecordRefused(std::string_view stored, const Areas& areas) {
    if (stored.empty() || stored.front() != '/') {
        return "ist kein vollständiger Pfad";
    }
    // With the first slash removed, "//etc/x" still starts with one and is refused as absolute,
    // and "/" alone becomes empty.
    return WhyRefused("/", stored.substr(1), areas);
}

std::optional<fs::path> ResolveRecordPath(std::string_view stored, const Areas& areas, bool* folder) {
    if (stored.empty() || stored.front() != '/') {
        return std::nullopt;
    }
    // The record holds a full path; everything after the leading separator is checked like an entry.
    return ResolveTarget("/", stored.substr(1), areas, folder);
}

std::optional<fs::path> CanonicalFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty()) {
        return std::nullopt;
    }
    fs::path canonical = fs::weakly_canonical(folder, ec);
    if (ec || canonical.empty()) {
        return std::nullopt;
    }
    // Drops a trailing separator, so "/opt/app/" becomes "/opt/app"; "/" has no relative part and
    // stays whole.
    if (!canonical.has_filename() && canonical.has_relative_path()) {
        canonical = canonical.parent_path();
    }
    return canonical;
}

// A root with both bin and share/varnel yields just those two: for /usr, /usr/lib/x is then
// refused. Any other root is one area as a whole. An unresolvable root gives no areas, so every
// target is refused.
Areas ProgramAreas(const fs::path& installRoot) {
    const std::optional<fs::path> root = CanonicalFolder(installRoot);
    if (!root) {
        return {};
    }
    if (!IsInstalledLayout(*root)) {
        return {*root};
    }
    Areas areas;
    for (const fs::path& sub : {fs::path("bin"), fs::path("share") / "varnel"}) {
        // A bin/ or share/varnel/ that leads out of the root through a link gives no area.
        if (std::optional<fs::path> area = CanonicalFolder(*root / sub);
            area && IsStrictlyInside(*area, {*root})) {
            areas.push_back(*area);
        }
    }
    return areas;
}

// Ownership and the owner's write bit must both hold; write access through the group, or as a
// superuser who is not the owner, is not enough.
bool IsOwnWritableRoot(const fs::path& root, platform::UserId effectiveUid) {
    std::error_code ec;
    const fs::file_status status = fs::status(root, ec);
    return !ec && fs::is_directory(status) && platform::OwnerOf(root) == effectiveUid &&
           (status.permissions() & fs::perms::owner_write) != fs::perms::none &&
           !platform::IsOnReadOnlyFileSystem(root);
}

// A link to a regular file is not plain, because the link itself is examined; missing files also
// give false.
bool IsPlainFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(file, ec));
}

bool IsPlainFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(folder, ec));
}

} // namespace vandre
