// The folder order: every source includes only headers of its own folder or of folders below it.
//
// The order is the architecture (docs/ARCHITECTURE.md, "Where a file belongs"). A file's place is the longest
// entry of kPlaces that its path starts with; any folder named "ui" is window code and stands above
// every core folder; the isolated places (kIsolated) stand outside the order. tests/, tools/, bench/ and
// fuzz/ may include anything and are not checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Place {
    const char* prefix; // a folder of the source tree, "/"-separated, without trailing slash
    int rank;           // a file may include files whose place has a rank at or below its own
};

// Lowest first. A subject that needs a higher level than its folder gets a prefix of its own here
// (for example "styles/training" above "view").
constexpr Place kPlaces[] = {
    {"platform", 0},
    {"model", 1},
    {"harmony", 2},
    {"document", 3},
    {"styles", 4},
    {"engine", 5},
    {"forms", 6},
    {"exchange", 7},
    {"view", 8},
    // The style training runs the analysis and reads the compose driver's ranges.
    {"styles/training", 9},
    // The batch requests compose and lay out scores through the compose driver and the layout pass.
    {"exchange/requests", 9},
    {"shell", 10},
    // Window code: every "<folder>/ui" (harmony/ui, styles/ui, view/ui, ...) stands here, above the
    // core folders and beside each other; the Qt shell's own window code stands above all of them.
    {"ui", 11},
    {"shell/ui", 12},
};

// Places outside the order. The longest matching prefix is a file's place; a place here may use its own
// folder, the isolated places it names, and any other folder lying within a folder it names (the
// playback library uses the C header of its entries and the records in model/sound, nothing else of
// model/).
struct Isolated {
    const char* prefix;
    std::set<std::string> mayUse;
};
const Isolated kIsolated[] = {
    {"installer", {"platform"}},
    // The installer's window: its core and the platform layer, nothing of varnel's.
    {"installer/ui", {"installer", "platform"}},
    // The support library, loaded at run time by both programs.
    {"dorsk", {"platform"}},
    // The playback library, loaded at run time by varnel.
    {"brvtune", {"platform", "model/sound"}},
};

// Folders that may include anything and are not checked.
const std::set<std::string> kUnchecked = {"tests", "tools", "bench", "fuzz"};
// Folders without sources of the program.
const std::set<std::string> kNotSource = {"data", "docs", "cmake", ".ci", ".git"};

fs::path SourceRoot() {
    return fs::path(VARNEL_SOURCE_DIR);
}

bool IsSourceFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

/// The place of a folder path (relative to the source root, "/"-separated): the name of the
/// longest matching entry, or nothing when the folder has no place in the order.
std::optional<std::string> PlaceOf(const std::string& folder) {
    const std::vector<std::string> parts = Split(folder);
    if (parts.empty()) {
        return std::nullopt;
    }
    std::string isolated;
    for (const Isolated& iso : kIsolated) {
        const std::vector<std::string> prefix = Split(iso.prefix);
        if (prefix.size() <= parts.size() && std::equal(prefix.begin(), prefix.end(), parts.begin()) &&
            std::string(iso.prefix).size() > isolated.size()) {
            isolated = iso.prefix;
        }
    }
    if (!isolated.empty()) {
        return isolated;
    }
    // Window code: a "ui" folder anywhere below a top-level folder.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "ui") {
            return parts[0] == "shell" ? std::string("shell/ui") : parts[0] + "/ui";
        }
    }
    std::string best;
    for (const Place& place : kPlaces) {
        const std::vector<std::string> prefix = Split(place.prefix);
        if (prefix.size() <= parts.size() && std::equal(prefix.begin(), prefix.end(), parts.begin()) &&
            std::string(place.prefix).size() > best.size()) {
            best = place.prefix;
        }
    }
    if (best.empty()) {
        return std::nullopt;
    }
    return best;
}

std::optional<int> RankOf(const std::string& place) {
    const std::string key =
        (place != "shell/ui" && place.size() > 3 && place.compare(place.size() - 3, 3, "/ui") == 0)
            ? std::string("ui")
            : place;
    for (const Place& p : kPlaces) {
        if (key == p.prefix) {
            return p.rank;
        }
    }
    return std::nullopt;
}

/// Whether `folder` is `prefix` or lies below it.
bool IsWithin(const std::string& folder, const std::string& prefix) {
    const std::vector<std::string> parts = Split(folder);
    const std::vector<std::string> head = Split(prefix);
    return head.size() <= parts.size() && std::equal(head.begin(), head.end(), parts.begin());
}

/// Whether a file at place `from` may include a file in folder `toFolder`.
bool MayInclude(const std::string& from, const std::string& toFolder) {
    const std::optional<std::string> placeOfTarget = PlaceOf(toFolder);
    if (!placeOfTarget) {
        return false;
    }
    const std::string& to = *placeOfTarget;
    if (from == to) {
        return true;
    }
    const auto isIsolated = [](const std::string& place) {
        return std::any_of(std::begin(kIsolated), std::end(kIsolated),
                           [&](const Isolated& iso) { return place == iso.prefix; });
    };
    for (const Isolated& iso : kIsolated) {
        if (from == iso.prefix) {
            // Another isolated place only by its name; any other folder when it lies in a named one.
            if (isIsolated(to)) {
                return iso.mayUse.count(to) > 0;
            }
            return std::any_of(iso.mayUse.begin(), iso.mayUse.end(),
                               [&](const std::string& allowed) { return IsWithin(toFolder, allowed); });
        }
    }
    if (isIsolated(to)) {
        return false;
    }
    const std::optional<int> rf = RankOf(from);
    const std::optional<int> rt = RankOf(to);
    return rf && rt && *rt <= *rf;
}

std::string FolderOf(const fs::path& relativeFile) {
    return relativeFile.parent_path().generic_string();
}

struct SourceFile {
    fs::path relative;
    std::string place;
};

/// Every checked source file with its place; files whose folder has no place go to `unplaced`.
std::vector<SourceFile> CollectSources(std::vector<std::string>& unplaced) {
    std::vector<SourceFile> files;
    const fs::path root = SourceRoot();
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || kUnchecked.count(name) || kNotSource.count(name) ||
            name.rfind("build", 0) == 0 || name.rfind('.', 0) == 0) {
            continue;
        }
        for (fs::recursive_directory_iterator it(top.path()), end; it != end; ++it) {
            if (!it->is_regular_file() || !IsSourceFile(it->path())) {
                continue;
            }
            const fs::path rel = fs::relative(it->path(), root);
            const std::optional<std::string> place = PlaceOf(FolderOf(rel));
            if (place) {
                files.push_back({rel, *place});
            } else {
                unplaced.push_back(rel.generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
    return files;
}

TEST(FolderOrderTest, EverySourceFolderHasAPlace) {
    std::vector<std::string> unplaced;
    const std::vector<SourceFile> files = CollectSources(unplaced);
    ASSERT_FALSE(files.empty()) << "no sources under " << SourceRoot();
    std::string list;
    for (const std::string& f : unplaced) {
        list += "\n  " + f;
    }
    EXPECT_TRUE(unplaced.empty())
        << "these files lie in a folder without a place in the folder order (add it to kPlaces and "
           "to docs/ARCHITECTURE.md):"
        << list;
}

TEST(FolderOrderTest, IncludesPointAtTheSameFolderOrBelow) {
    std::vector<std::string> unplaced;
    const std::vector<SourceFile> files = CollectSources(unplaced);
    const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::string violations;
    for (const SourceFile& file : files) {
        std::ifstream in(SourceRoot() / file.relative);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, includeLine)) {
                continue;
            }
            const std::string included = m[1].str();
            if (included.find('/') == std::string::npos) {
                continue; // a header beside the file: same folder
            }
            const std::string toFolder = FolderOf(fs::path(included));
            const std::optional<std::string> to = PlaceOf(toFolder);
            if (!MayInclude(file.place, toFolder)) {
                violations += "\n  " + file.relative.generic_string() + ":" + std::to_string(number) + " (" +
                              file.place + ") includes \"" + included + "\" (" +
                              (to ? *to : std::string("no place")) + ")";
            }
        }
    }
    EXPECT_TRUE(violations.empty())
        << "includes that climb above their folder (see the folder order in docs/ARCHITECTURE.md):"
        << violations;
}

// The classifier itself, on paths that do not all exist yet.
TEST(FolderOrderTest, PlacesAndPairs) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"document", "harmony/chords", true}, {"harmony/chords", "document", false},
        {"model/app", "model/sound", true},   {"model/app", "exchange/midi", false},
        {"styles", "engine/netz", false},     {"engine/styleprep", "styles", true},
        {"styles/ui", "engine/search", true}, {"view/compose", "styles/ui", false},
        {"harmony/ui", "view/ui", true},      {"shell", "view/ui", false},
        {"shell/ui", "harmony/ui", true},     {"view/ui", "shell/ui", false},
        {"installer", "platform", true},      {"installer", "model/app", false},
        {"shell/ui", "installer", false},     {"platform", "model/xml", false},
        {"installer/ui", "installer", true},  {"installer/ui", "platform", true},
        {"installer/ui", "model/app", false}, {"installer/ui", "view/ui", false},
        {"installer", "installer/ui", false}, {"view/ui", "installer/ui", false},
        {"dorsk", "platform", true},          {"dorsk", "installer", false},
        {"installer", "dorsk", false},        {"model/app", "dorsk", false},
        {"styles/training", "view/compose", true}, {"view/compose", "styles/training", false},
        {"styles/training", "styles", true},  {"styles", "styles/training", false},
        {"shell", "styles/training", true},   {"styles/training", "shell", false},
        {"styles/ui", "styles/training", true},
        {"brvtune", "model/sound", true},     {"brvtune", "platform", true},
        {"brvtune", "model/app", false},      {"brvtune", "model", false},
        {"brvtune", "shell/ui", false},       {"model/sound", "brvtune", false},
        {"brvtune", "dorsk", false},          {"dorsk", "brvtune", false},
        {"exchange/requests", "view/compose", true}, {"view/compose", "exchange/requests", false},
        {"shell/startup", "exchange/requests", true}, {"exchange/requests", "shell/startup", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> from = PlaceOf(c.from);
        const std::optional<std::string> to = PlaceOf(c.to);
        ASSERT_TRUE(from && to) << c.from << " -> " << c.to;
        EXPECT_EQ(MayInclude(*from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
    EXPECT_FALSE(PlaceOf("somewhere/else").has_value());
}

} // namespace
