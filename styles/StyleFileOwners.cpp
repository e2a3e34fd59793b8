// Which listed style a file of the networks folder belongs to.
#include "styles/StyleFileOwners.h"

#include "styles/Stilliste.h"
#include "styles/StyleFileNames.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

namespace {

/// The names the program makes of a style name begin with a kind's prefix, a mode letter and "_"
/// ("hfd_" … "um_"), followed by the style name; no beginning begins another.
const std::vector<std::string>& Beginnings() {
    static const std::vector<std::string> beginnings = [] {
        std::vector<std::string> made;
        for (const bool minor : {false, true}) {
            for (int kind = 0; kind < kStyleNetKinds; ++kind) {
                const std::string net = NetFileName(kind, minor, "");
                made.push_back(net.substr(0, net.size() - std::string_view(".net").size()));
            }
        }
        return made;
    }();
    return beginnings;
}

/// The style names of which the program makes the file name `fileName` (StyleFileNames): none, one, or
/// two for a test pattern file ("hfd_B_test.pat": the training file of "B_test" and the test file of "B").
std::vector<std::string_view> MakersOf(std::string_view fileName) {
    constexpr std::string_view kNet = ".net";
    constexpr std::string_view kPattern = ".pat";
    constexpr std::string_view kTest = "_test";
    std::vector<std::string_view> makers;
    for (const std::string& beginning : Beginnings()) {
        if (!fileName.starts_with(beginning)) {
            continue;
        }
        const std::string_view rest = fileName.substr(beginning.size());
        if (rest.ends_with(kNet)) {
            makers.push_back(rest.substr(0, rest.size() - kNet.size()));
        } else if (rest.ends_with(kPattern)) {
            const std::string_view core = rest.substr(0, rest.size() - kPattern.size());
            makers.push_back(core);
            if (core.ends_with(kTest)) {
                makers.push_back(core.substr(0, core.size() - kTest.size()));
            }
        }
    }
    return makers;
}

/// Whether the program makes the file name `fileName` of the style name `style` (StyleFileNames).
bool MadeOf(std::string_view fileName, std::string_view style) {
    for (const std::string& beginning : Beginnings()) {
        if (fileName.starts_with(beginning)) {
            std::string_view rest = fileName.substr(beginning.size());
            if (!rest.starts_with(style)) {
                return false;
            }
            rest.remove_prefix(style.size());
            return rest == ".net" || rest == ".pat" || rest == "_test.pat";
        }
    }
    return false;
}

/// The listed styles other than those named `self`, found by the files they name and by their names: the
/// first listed of each.
class Owners {
public:
    Owners(const Stilliste& styles, std::string_view self) {
        for (const StilEintrag& style : styles) {
            if (style.name == self) {
                continue;
            }
            byName_.emplace(style.name, &style);
            for (const std::string& file : style.files) {
                if (!file.empty()) {
                    named_.emplace(file, &style);
                }
            }
        }
    }
    const StilEintrag* Naming(std::string_view fileName) const {
        const auto it = named_.find(fileName);
        return it != named_.end() ? it->second : nullptr;
    }
    const StilEintrag* Owning(std::string_view fileName) const {
        if (const StilEintrag* naming = Naming(fileName)) {
            return naming;
        }
        for (const std::string_view maker : MakersOf(fileName)) {
            if (const auto it = byName_.find(maker); it != byName_.end()) {
                return it->second;
            }
        }
        return nullptr;
    }

private:
    std::map<std::string, const StilEintrag*, std::less<>> named_;
    std::map<std::string, const StilEintrag*, std::less<>> byName_;
};

/// The start of the refusal of an import's net: "its network \"<read>\" would be written to
/// \"<written>\"".
std::string NetWrittenTo(const std::string& read, const std::string& written) {
    return "its network \"" + read + "\" would be written to \"" + written + "\"";
}

} // namespace

const StilEintrag* StyleNamingFile(const Stilliste& styles, std::string_view fileName,
                                   std::string_view self) {
    return fileName.empty() ? nullptr : Owners(styles, self).Naming(fileName);
}

const StilEintrag* StyleOwningFile(const Stilliste& styles, std::string_view fileName,
                                   std::string_view self) {
    return fileName.empty() ? nullptr : Owners(styles, self).Owning(fileName);
}

std::string StyleFileClashText(std::string_view name, std::string_view fileName, std::string_view owner) {
    return "the style name \"" + std::string(name) + "\" would give the style's file \"" +
           std::string(fileName) + "\" the name of a file of the style \"" + std::string(owner) +
           "\": give the style another name";
}

std::optional<std::string> StyleNameClash(const Stilliste& styles, std::string_view name,
                                          std::string_view self, const StilEintrag* renamed) {
    // The names the renamed style's files take (a file another style names keeps its name).
    std::vector<std::string> moved;
    for (std::size_t slot = 0; renamed != nullptr && slot < renamed->files.size(); ++slot) {
        const std::string& file = renamed->files[slot];
        std::string changed = RenamedStyleFileName(file, renamed->name, name);
        if (changed != file && StyleNamingFile(styles, file, renamed->name) == nullptr) {
            moved.push_back(std::move(changed));
        }
    }
    constexpr std::string_view kTest = "_test";
    for (const StilEintrag& other : styles) {
        if (other.name == self) {
            continue;
        }
        // The only names the program makes of two style names: the test pattern files of one are the
        // training pattern files of the other with "_test" appended.
        if (other.name.size() == name.size() + kTest.size() && other.name.starts_with(name) &&
            other.name.ends_with(kTest)) {
            return StyleFileClashText(name, PatternFileName(0, false, name, true), other.name);
        }
        if (name.size() == other.name.size() + kTest.size() && name.starts_with(other.name) &&
            name.ends_with(kTest)) {
            return StyleFileClashText(name, PatternFileName(0, false, name, false), other.name);
        }
        for (const std::string& file : other.files) {
            if (!file.empty() && (MadeOf(file, name) || std::ranges::count(moved, file) > 0)) {
                return StyleFileClashText(name, file, other.name);
            }
        }
        for (const std::string& file : moved) {
            if (MadeOf(file, other.name)) {
                return StyleFileClashText(name, file, other.name);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> StyleNameClashIn(const Stilliste& catalogue, const std::optional<Stilliste>& file,
                                            std::string_view name, std::string_view self,
                                            const StilEintrag* renamed) {
    if (std::optional<std::string> clash = StyleNameClash(catalogue, name, self, renamed)) {
        return clash;
    }
    return file ? StyleNameClash(*file, name, self, renamed) : std::nullopt;
}

std::optional<std::string> StyleNameClashNow(const Stilliste& catalogue, std::string_view name,
                                             std::string_view self, const StilEintrag* renamed) {
    std::string why;
    return StyleNameClashIn(catalogue, catalogue.ReadForChange(why), name, self, renamed);
}

StilEintrag FilesOwnedAlone(const Stilliste& styles, const StilEintrag& style) {
    StilEintrag alone = style;
    const Owners others(styles, style.name);
    for (std::string& file : alone.files) {
        if (!file.empty() && others.Naming(file) != nullptr) {
            file.clear();
        }
    }
    return alone;
}

std::optional<std::string> ImportedFilesProblem(const Stilliste& styles, const StilEintrag& read,
                                                const StilEintrag& imported) {
    // The style of the new name is replaced: its files are the import's to replace.
    if (std::optional<std::string> clash = StyleNameClash(styles, imported.name, imported.name)) {
        return clash;
    }
    const Owners others(styles, imported.name);
    const int replacedIndex = styles.FindStil(imported.name);
    const StilEintrag* replaced = replacedIndex >= 0 ? &styles.GetAt(replacedIndex) : nullptr;
    const std::string folder = styles.GetNetworksFolder();
    for (int slot = StilEintrag::kPatternSlots; slot < StilEintrag::kPatternSlots + StilEintrag::kNetzSlots;
         ++slot) {
        const std::string& written = imported.files[static_cast<std::size_t>(slot)];
        const std::string& original = read.files[static_cast<std::size_t>(slot)];
        if (written.empty()) {
            continue;
        }
        if (const StilEintrag* owner = others.Owning(written)) {
            return NetWrittenTo(original, written) + ", a file of the style \"" + owner->name +
                   "\": import the style under another name";
        }
        // A file there is the replaced style's when it names it, or when the program makes its name of the
        // style's name (a net of it trained earlier).
        std::error_code ec;
        const bool there =
            !folder.empty() && std::filesystem::exists(std::filesystem::symlink_status(folder + written, ec));
        const bool own = (replaced != nullptr && std::ranges::count(replaced->files, written) > 0) ||
                         MadeOf(written, imported.name);
        if (there && !own) {
            return NetWrittenTo(original, written) + ", which the networks folder holds already and " +
                   (replaced != nullptr ? "the style \"" + replaced->name + "\" it replaces does not name"
                                        : "no listed style names") +
                   ": move that file away or import the style under another name";
        }
    }
    return std::nullopt;
}
