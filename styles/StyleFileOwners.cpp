// Which listed style a file of the networks folder belongs to.
#include "styles/StyleFileOwners.h"

#include "platform/FileNames.h"
#include "platform/FileSetReplacement.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFiles.h"
#include "styles/WorkFileNames.h"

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

/// Whether `candidate` is one of the styles of `styles` (not a copy of one).
bool IsListedEntry(const Stilliste& styles, const StilEintrag* candidate) {
    for (const StilEintrag& style : styles) {
        if (&style == candidate) {
            return true;
        }
    }
    return false;
}

/// The style of `styles` a change acts on: `entry` when it is one of them, otherwise the first listed of
/// the name `name` (null when `name` is empty or not listed).
const StilEintrag* SelfIn(const Stilliste& styles, const StilEintrag* entry, std::string_view name) {
    return IsListedEntry(styles, entry) ? entry : ChangedStyle(styles, name);
}

/// The listed styles but `self` (a style of the list; null: every one), found by the files they name and
/// by their names: the first listed of each. A style listed again under `self`'s name counts by the files
/// it names only: the files the program makes of that name are what every change, analysis and training
/// of the name writes, and they act on `self`, the first listed of it.
class Owners {
public:
    Owners(const Stilliste& styles, const StilEintrag* self) {
        for (const StilEintrag& style : styles) {
            if (&style == self) {
                continue;
            }
            if (self == nullptr || style.name != self->name) {
                byName_.emplace(style.name, &style);
            }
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

/// What a file of `owner` is to a style of the name `name`: "a file of the style \"X\"", or, for a style
/// listed again under that very name, "a file that another style listed as \"B\" names as well".
std::string OwnerClause(const StilEintrag& owner, std::string_view name) {
    return owner.name == name ? "a file that another style listed as \"" + owner.name + "\" names as well"
                              : "a file of the style \"" + owner.name + "\"";
}

/// What the user can do about a file of `owner` that a style of the name `name` would take: `instead`
/// ("give the style another name"), or remove the other style first, which leaves the file to this one.
std::string OwnerRemedy(const StilEintrag& owner, std::string_view name, std::string_view instead) {
    return std::string(instead) +
           (owner.name == name ? ", or remove the other style \"" + owner.name + "\" first" : std::string());
}

/// The names the files of the style `renamed` (none: a new style) take under the name `name`
/// (RenamedStyleFileName), but those of files one of `others` names, which keep their names.
std::vector<std::string> MovedNames(const Owners& others, const StilEintrag* renamed, std::string_view name) {
    std::vector<std::string> moved;
    for (std::size_t slot = 0; renamed != nullptr && slot < renamed->files.size(); ++slot) {
        const std::string& file = renamed->files[slot];
        std::string changed = RenamedStyleFileName(file, renamed->name, name);
        if (changed != file && others.Naming(file) == nullptr) {
            moved.push_back(std::move(changed));
        }
    }
    return moved;
}

/// The names of the files a style takes with the name `name`: every name the program makes of it
/// (StyleFileNames), which its analysis and training write, and the names the files of `renamed` take
/// under it (MovedNames), `self` being the style of `styles` the change acts on.
std::vector<std::string> NamesTaken(const Stilliste& styles, std::string_view name,
                                    const StilEintrag* renamed, const StilEintrag* self) {
    std::vector<std::string> names = StyleFileNames(name);
    for (std::string& moved : MovedNames(Owners(styles, self), renamed, name)) {
        if (std::ranges::count(names, moved) == 0) {
            names.push_back(std::move(moved));
        }
    }
    return names;
}

/// Whether the file `name` of the networks folder `folder`, which no style of the lists read before owns,
/// is the program's after all: a place of a set of files not finished (another copy's import, rename or
/// removal under way, or one its settling decides), a file whose twin another running copy claims (its
/// analysis of a new style has put the patterns in place and the style is not listed yet), or a file of
/// a style the catalogue file lists now (a set that finished since the lists were read). The records and
/// claims are read after the file was seen there and the list after them: a set puts its files in place
/// only while its record is there and takes the record away only once its list is in place, and an
/// analysis holds its claims until its style is listed.
bool ProgramsFileAfterAll(const std::string& folder, const std::string& name) {
    if (!TwinsClaimedElsewhere(folder, {name}).empty()) {
        return true;
    }
    const std::filesystem::path place = platform::FolderPath(folder) / name;
    for (const char* mark : {kImportStagingMark, kStyleChangeMark}) {
        if (std::ranges::count(platform::UnfinishedSetPlaces(folder, mark), place) > 0) {
            return true;
        }
    }
    Stilliste listed;
    listed.SetNetworksFolder(folder);
    std::string why;
    const std::optional<Stilliste> now = listed.ReadForChange(why);
    return now && Owners(*now, nullptr).Owning(name) != nullptr;
}

/// The first of `names` that lies in the networks folder of `lists.front()` as a file no style of any
/// of `lists` owns (every listed style counting) and `own` does not name, nor the program
/// (ProgramsFileAfterAll); nothing when there is none.
std::optional<std::string> FirstUnlistedFile(const std::vector<const Stilliste*>& lists,
                                             const std::vector<std::string>& names, const StilEintrag* own) {
    const std::string folder = lists.front()->GetNetworksFolder();
    if (folder.empty()) {
        return std::nullopt;
    }
    std::vector<Owners> owners;
    for (const Stilliste* list : lists) {
        owners.emplace_back(*list, nullptr);
    }
    for (const std::string& name : names) {
        std::error_code ec;
        if (!IsSafeStyleFileName(name) ||
            !std::filesystem::exists(std::filesystem::symlink_status(folder + name, ec)) ||
            (own != nullptr && std::ranges::count(own->files, name) > 0) ||
            std::ranges::any_of(owners, [&name](const Owners& o) { return o.Owning(name) != nullptr; }) ||
            ProgramsFileAfterAll(folder, name)) {
            continue;
        }
        return name;
    }
    return std::nullopt;
}

/// The refusal of a name that gives a style's file the name of a file no listed style names.
std::string UnlistedFileText(std::string_view name, std::string_view fileName, std::string_view instead) {
    return "the style name \"" + std::string(name) + "\" would give the style's file \"" +
           std::string(fileName) + "\" the name of a file the networks folder holds already and no listed " +
           "style names: move that file away or " + std::string(instead);
}

constexpr std::string_view kAnotherName = "give the style another name";
constexpr std::string_view kImportElsewhere = "import the style under another name";

/// The start of the refusal of an import's net: "its network \"<read>\" would be written to
/// \"<written>\"".
std::string NetWrittenTo(const std::string& read, const std::string& written) {
    return "its network \"" + read + "\" would be written to \"" + written + "\"";
}

} // namespace

const StilEintrag* ChangedStyle(const Stilliste& styles, std::string_view name) {
    const int index = name.empty() ? -1 : styles.FindStil(name);
    return index >= 0 ? &styles.GetAt(index) : nullptr;
}

const StilEintrag* StyleNamingFile(const Stilliste& styles, std::string_view fileName,
                                   const StilEintrag* self) {
    return fileName.empty() ? nullptr : Owners(styles, self).Naming(fileName);
}

const StilEintrag* StyleOwningFile(const Stilliste& styles, std::string_view fileName,
                                   const StilEintrag* self) {
    return fileName.empty() ? nullptr : Owners(styles, self).Owning(fileName);
}

std::string StyleFileClashText(std::string_view name, std::string_view fileName, const StilEintrag& owner) {
    return "the style name \"" + std::string(name) + "\" would give the style's file \"" +
           std::string(fileName) + "\" the name of " + OwnerClause(owner, name) + ": " +
           OwnerRemedy(owner, name, kAnotherName);
}

std::optional<std::string> StyleNameClash(const Stilliste& styles, std::string_view name,
                                          std::string_view self, const StilEintrag* renamed) {
    const StilEintrag* changed = SelfIn(styles, renamed, self);
    // The names the renamed style's files take (a file another style names keeps its name).
    const std::vector<std::string> moved = MovedNames(Owners(styles, changed), renamed, name);
    constexpr std::string_view kTest = "_test";
    for (const StilEintrag& other : styles) {
        if (&other == changed) {
            continue;
        }
        // The only names the program makes of two style names: the test pattern files of one are the
        // training pattern files of the other with "_test" appended.
        if (other.name.size() == name.size() + kTest.size() && other.name.starts_with(name) &&
            other.name.ends_with(kTest)) {
            return StyleFileClashText(name, PatternFileName(0, false, name, true), other);
        }
        if (name.size() == other.name.size() + kTest.size() && name.starts_with(other.name) &&
            name.ends_with(kTest)) {
            return StyleFileClashText(name, PatternFileName(0, false, name, false), other);
        }
        for (const std::string& file : other.files) {
            if (!file.empty() && (MadeOf(file, name) || std::ranges::count(moved, file) > 0)) {
                return StyleFileClashText(name, file, other);
            }
        }
        for (const std::string& file : moved) {
            if (MadeOf(file, other.name)) {
                return StyleFileClashText(name, file, other);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> UnlistedFileClash(const Stilliste& styles, std::string_view name,
                                             const StilEintrag* renamed, const StilEintrag* own) {
    const StilEintrag* changed = renamed != nullptr ? SelfIn(styles, renamed, renamed->name) : nullptr;
    const std::optional<std::string> file =
        FirstUnlistedFile({&styles}, NamesTaken(styles, name, renamed, changed), own);
    return file ? std::optional<std::string>(UnlistedFileText(name, *file, kAnotherName)) : std::nullopt;
}

std::optional<std::string> StyleNameClashIn(const Stilliste& catalogue, const std::optional<Stilliste>& file,
                                            std::string_view name, std::string_view self,
                                            const StilEintrag* renamed) {
    if (std::optional<std::string> clash = StyleNameClash(catalogue, name, self, renamed)) {
        return clash;
    }
    if (std::optional<std::string> clash = file ? StyleNameClash(*file, name, self, renamed) : std::nullopt) {
        return clash;
    }
    // A file is unlisted when neither this copy's catalogue nor the file lists a style that owns it.
    const Stilliste& listed = file ? *file : catalogue;
    std::vector<const Stilliste*> lists = {&listed};
    if (file) {
        lists.push_back(&catalogue);
    }
    const std::optional<std::string> unlisted =
        FirstUnlistedFile(lists, NamesTaken(listed, name, renamed, SelfIn(listed, renamed, self)), nullptr);
    return unlisted ? std::optional<std::string>(UnlistedFileText(name, *unlisted, kAnotherName))
                    : std::nullopt;
}

std::optional<std::string> StyleNameClashNow(const Stilliste& catalogue, std::string_view name,
                                             std::string_view self, const StilEintrag* renamed) {
    std::string why;
    return StyleNameClashIn(catalogue, catalogue.ReadForChange(why), name, self, renamed);
}

StilEintrag FilesOwnedAlone(const Stilliste& styles, const StilEintrag& style) {
    StilEintrag alone = style;
    const Owners others(styles, SelfIn(styles, &style, style.name));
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
    const StilEintrag* replaced = ChangedStyle(styles, imported.name);
    const Owners others(styles, replaced);
    const std::string folder = styles.GetNetworksFolder();
    for (int slot = StilEintrag::kPatternSlots; slot < StilEintrag::kPatternSlots + StilEintrag::kNetzSlots;
         ++slot) {
        const std::string& written = imported.files[static_cast<std::size_t>(slot)];
        const std::string& original = read.files[static_cast<std::size_t>(slot)];
        if (written.empty()) {
            continue;
        }
        if (const StilEintrag* owner = others.Owning(written)) {
            return NetWrittenTo(original, written) + ", " + OwnerClause(*owner, imported.name) + ": " +
                   OwnerRemedy(*owner, imported.name, kImportElsewhere);
        }
        // A file there is the replaced style's when it names it, or when the program makes its name of the
        // style's name (a net of it trained earlier); with no style of the name listed, it is nobody's.
        std::error_code ec;
        const bool there =
            !folder.empty() && std::filesystem::exists(std::filesystem::symlink_status(folder + written, ec));
        const bool own = replaced != nullptr &&
                         (std::ranges::count(replaced->files, written) > 0 || MadeOf(written, imported.name));
        if (there && !own && !ProgramsFileAfterAll(folder, written)) {
            return NetWrittenTo(original, written) + ", which the networks folder holds already and " +
                   (replaced != nullptr ? "the style \"" + replaced->name + "\" it replaces does not name"
                                        : "no listed style names") +
                   ": move that file away or " + std::string(kImportElsewhere);
        }
    }
    // A new style's later analysis and training write the files the program makes of its name.
    if (const std::optional<std::string> file =
            FirstUnlistedFile({&styles}, NamesTaken(styles, imported.name, nullptr, replaced), nullptr)) {
        return UnlistedFileText(imported.name, *file, kImportElsewhere);
    }
    return std::nullopt;
}
