// The folder order: every source includes only headers of its own folder or of folders below it.
//
// The order is the architecture (docs/ARCHITECTURE.md, "Layers: where a file goes"). Each top-level folder
// is one layer (kLayers); its window code ("ui" folders anywhere below it) is one window layer. A window
// layer stands above the window layers of lower folders, and of the core layers it reaches only its own
// folder's and those below it: the window base (model/ui) only platform/ and model/, so that linking it
// never links the layout pass, and no dialog below shell/ui reaches the main frame's core. The isolated
// places (kIsolated) stand outside the order. tests/, tools/, bench/ and fuzz/ may include anything and are
// not checked. Besides the ranks, the include graph between the places is checked for loops and printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    const char* folder; // a top-level folder of the source tree
    int rank;           // a file may include files whose place has a rank at or below its own
};

// Lowest first, one rank per top-level folder.
constexpr Layer kLayers[] = {
    {"platform", 0}, {"model", 1},   {"harmony", 2}, {"document", 3}, {"styles", 4}, {"engine", 5},
    {"forms", 6},    {"compose", 7}, {"view", 8},    {"exchange", 9}, {"shell", 10},
};

// The window layer "<folder>/ui" ranks kWindowRanks above its folder: among the window layers in the
// order of their folders (model/ui, the window base, lowest; shell/ui highest). Of the core layers it
// may include those up to its folder's rank.
constexpr int kWindowRanks = 100;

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

/// The place of a folder path (relative to the source root, "/"-separated): the longest isolated place
/// it lies in, else its top-level folder or that folder's window layer ("<folder>/ui"); nothing when the
/// folder has no place in the order.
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
    const auto layer = std::find_if(std::begin(kLayers), std::end(kLayers),
                                    [&](const Layer& l) { return parts[0] == l.folder; });
    if (layer == std::end(kLayers)) {
        return std::nullopt;
    }
    // Window code: a "ui" folder anywhere below a top-level folder.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "ui") {
            return parts[0] + "/ui";
        }
    }
    return parts[0];
}

std::optional<int> RankOf(const std::string& place) {
    const std::vector<std::string> parts = Split(place);
    for (const Layer& l : kLayers) {
        if (!parts.empty() && parts[0] == l.folder) {
            return parts.size() > 1 ? l.rank + kWindowRanks : l.rank;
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
    if (!rf || !rt) {
        return false;
    }
    const bool fromWindow = *rf >= kWindowRanks;
    const bool toWindow = *rt >= kWindowRanks;
    if (fromWindow && !toWindow) {
        return *rt <= *rf - kWindowRanks;
    }
    return *rt <= *rf;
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

/// One include of another folder's header ("folder/Header.h"; a bare name is the file's own folder).
struct Include {
    const SourceFile* file;
    int line;
    std::string header;
};

std::vector<Include> CollectIncludes(const std::vector<SourceFile>& files) {
    const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (const SourceFile& file : files) {
        std::ifstream in(SourceRoot() / file.relative);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (std::regex_search(line, m, includeLine) && m[1].str().find('/') != std::string::npos) {
                includes.push_back({&file, number, m[1].str()});
            }
        }
    }
    return includes;
}

/// The places in the order of their ranks (isolated places last), then by name.
bool ComesBefore(const std::string& a, const std::string& b) {
    const int ra = RankOf(a).value_or(1 << 20);
    const int rb = RankOf(b).value_or(1 << 20);
    return ra != rb ? ra < rb : a < b;
}

/// A loop of the graph as "a -> b -> ... -> a", or nothing when it has none.
std::optional<std::string> FindLoop(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> state; // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::optional<std::string> loop;
    const std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        const auto out = edges.find(node);
        if (out != edges.end()) {
            for (const std::string& next : out->second) {
                if (loop) {
                    break;
                }
                if (state[next] == 1) {
                    std::string text;
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) {
                        text += *it + " -> ";
                    }
                    loop = text + next;
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        }
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& [node, targets] : edges) {
        if (!loop && state[node] == 0) {
            visit(node);
        }
    }
    return loop;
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
        << "these files lie in a folder without a place in the folder order (add the top-level folder to "
           "kLayers and to docs/ARCHITECTURE.md):"
        << list;
}

// The configuration checks the window targets' links against its own list of the layers: the two orders
// must be one.
TEST(FolderOrderTest, TheLinkCheckOrdersTheSameLayers) {
    std::string order;
    for (const Layer& layer : kLayers) {
        order += (order.empty() ? "" : ",") + std::string(layer.folder);
    }
    EXPECT_EQ(order, VARNEL_LAYER_ORDER) << "kLayers and VARNEL_LAYER_ORDER in cmake/VarnelTargets.cmake";
}

TEST(FolderOrderTest, IncludesPointAtTheSameFolderOrBelow) {
    std::vector<std::string> unplaced;
    const std::vector<SourceFile> files = CollectSources(unplaced);
    std::string violations;
    for (const Include& include : CollectIncludes(files)) {
        const std::string toFolder = FolderOf(fs::path(include.header));
        if (!MayInclude(include.file->place, toFolder)) {
            const std::optional<std::string> to = PlaceOf(toFolder);
            violations += "\n  " + include.file->relative.generic_string() + ":" +
                          std::to_string(include.line) + " (" + include.file->place + ") includes \"" +
                          include.header + "\" (" + (to ? *to : std::string("no place")) + ")";
        }
    }
    EXPECT_TRUE(violations.empty())
        << "includes that climb above their folder (see the folder order in docs/ARCHITECTURE.md):"
        << violations;
}

// The graph of the places (top-level folders and their window layers) by their includes, independent of
// the ranks: it must have no loop. It is printed lowest place first, so the order can be read and quoted.
TEST(FolderOrderTest, IncludeGraphOfThePlacesHasNoLoop) {
    std::vector<std::string> unplaced;
    const std::vector<SourceFile> files = CollectSources(unplaced);
    std::map<std::string, std::set<std::string>> edges;
    for (const SourceFile& file : files) {
        edges[file.place];
    }
    for (const Include& include : CollectIncludes(files)) {
        const std::optional<std::string> to = PlaceOf(FolderOf(fs::path(include.header)));
        if (to && *to != include.file->place) {
            edges[include.file->place].insert(*to);
        }
    }
    std::vector<std::string> places;
    for (const auto& [place, targets] : edges) {
        places.push_back(place);
    }
    std::sort(places.begin(), places.end(), ComesBefore);
    std::ostringstream graph;
    graph << "include graph of the places (" << places.size() << " places):\n";
    for (const std::string& place : places) {
        std::vector<std::string> targets(edges[place].begin(), edges[place].end());
        std::sort(targets.begin(), targets.end(), ComesBefore);
        graph << "  " << place << " ->";
        for (const std::string& target : targets) {
            graph << " " << target;
        }
        graph << "\n";
    }
    const std::optional<std::string> loop = FindLoop(edges);
    graph << (loop ? "loop: " + *loop : std::string("no loop")) << "\n";
    std::cout << graph.str();
    EXPECT_FALSE(loop.has_value()) << graph.str();
}

// The classifier itself, on paths that do not all exist yet.
TEST(FolderOrderTest, PlacesAndPairs) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        // Core layers: down, never up; a folder's subfolders share its rank.
        {"document", "harmony/chords", true},
        {"harmony/chords", "document", false},
        {"model/app", "model/sound", true},
        {"model/app", "exchange/midi", false},
        {"styles", "engine/netz", false},
        {"engine/styleprep", "styles", true},
        {"compose/training", "compose", true},
        {"compose", "compose/training", true},
        {"compose/training", "engine/analysis", true},
        {"compose/training", "view/layout", false},
        {"styles", "compose/training", false},
        {"compose", "view/entry", false},
        {"view/entry", "compose", true},
        {"view/entry", "exchange/piano", false},
        {"exchange/requests", "compose", true},
        {"exchange/requests", "view/layout", true},
        {"shell/startup", "exchange/requests", true},
        {"exchange/requests", "shell/startup", false},
        {"platform", "model/xml", false},
        // Window layers: among themselves in the order of their folders; of the core layers only their
        // own folder's and those below it.
        {"compose/ui/styles", "compose/training", true},
        {"compose/ui/styles", "engine/cadences", true},
        {"compose/ui/styles", "document/ui", true},
        {"styles/ui", "styles", true},
        {"styles/ui", "engine/search", false},
        {"styles/ui", "shell/frame", false},
        {"forms/ui", "shell/frame", false},
        {"forms/ui", "forms", true},
        {"harmony/ui", "document", false},
        {"document/ui", "document", true},
        {"document/ui", "engine/context", false},
        {"view/ui", "document/playback", true},
        {"view/ui", "exchange/playback", false},
        {"exchange/ui", "view/layout", true},
        {"shell/ui", "shell/frame", true},
        {"compose", "styles/ui", false},
        {"shell", "view/ui", false},
        {"model/ui", "view/layout", false},
        {"model/ui", "model/drawing", true},
        {"model/ui", "platform", true},
        {"model/ui", "harmony/chords", false},
        {"model/ui", "document/ui", false},
        {"document/ui", "model/ui", true},
        {"harmony/ui", "document/ui", false},
        {"document/ui", "harmony/ui", true},
        {"styles/ui", "compose/ui", false},
        {"compose/ui", "styles/ui", true},
        {"harmony/ui", "view/ui", false},
        {"view/ui", "harmony/ui", true},
        {"exchange/ui", "view/ui", true},
        {"view/ui", "exchange/ui", false},
        {"shell/ui", "harmony/ui", true},
        {"view/ui", "shell/ui", false},
        {"forms/ui/pages", "forms/ui", true},
        // Isolated places.
        {"installer", "platform", true},
        {"installer", "model/app", false},
        {"shell/ui", "installer", false},
        {"installer/ui", "installer", true},
        {"installer/ui", "platform", true},
        {"installer/ui", "model/app", false},
        {"installer/ui", "view/ui", false},
        {"installer", "installer/ui", false},
        {"view/ui", "installer/ui", false},
        {"dorsk", "platform", true},
        {"dorsk", "installer", false},
        {"installer", "dorsk", false},
        {"model/app", "dorsk", false},
        {"brvtune", "model/sound", true},
        {"brvtune", "platform", true},
        {"brvtune", "model/app", false},
        {"brvtune", "model", false},
        {"brvtune", "shell/ui", false},
        {"model/sound", "brvtune", false},
        {"brvtune", "dorsk", false},
        {"dorsk", "brvtune", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> from = PlaceOf(c.from);
        const std::optional<std::string> to = PlaceOf(c.to);
        ASSERT_TRUE(from && to) << c.from << " -> " << c.to;
        EXPECT_EQ(MayInclude(*from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
    EXPECT_FALSE(PlaceOf("somewhere/else").has_value());
}

// A loop is found and named, and a graph without one passes.
TEST(FolderOrderTest, LoopsAreFound) {
    EXPECT_FALSE(FindLoop({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}).has_value());
    EXPECT_EQ(FindLoop({{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}), "b -> c -> b");
}

} // namespace
