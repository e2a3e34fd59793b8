// The catalogue of harmonisation styles: lookup, adding, replacing and removing styles.
#include "styles/Stilliste.h"

#include "model/app/CVarnelApp.h"
#include "model/log/Log.h"
#include "model/options/StyleNames.h"
#include "platform/FileSetReplacement.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFileSteps.h"
#include "styles/StyleFiles.h"
#include "styles/WorkFileNames.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace {

constexpr int kSchemaBaroque = 0;
constexpr int kSchemaRomantic = 1;
constexpr int kSchemaJazz = 3;

} // namespace

int Stilliste::DefaultSchema(std::string_view name) {
    if (name == ChoraleStyleName || name == SecondChoraleStyleName) {
        return kSchemaBaroque;
    }
    if (name == ComposerStyleName) {
        return kSchemaRomantic;
    }
    return kSchemaJazz;
}

Stilliste::Stilliste(const Stilliste& other)
    : Objektliste<StilEintrag>(), networksFolder_(other.networksFolder_), fileSeen_(other.fileSeen_) {
    SetGrowBy(kGrowBy);
    *this = other;
}

Stilliste& Stilliste::operator=(const Stilliste& other) {
    if (this == &other) {
        return *this;
    }
    RemoveAll();
    for (const StilEintrag& style : other) {
        StilEintrag copy = style;
        AddStil(copy);
    }
    return *this;
}

int Stilliste::FindStil(std::string_view name) const {
    for (int i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).name == name) {
            return i;
        }
    }
    return -1;
}

int Stilliste::FindStil(std::string_view name, int occurrence) const {
    for (int i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).name == name && occurrence-- == 0) {
            return i;
        }
    }
    return -1;
}

int Stilliste::OccurrenceOf(int index) const {
    int before = 0;
    for (int i = 0; i < index && i < GetSize(); ++i) {
        before += ElementAt(i).name == ElementAt(index).name ? 1 : 0;
    }
    return before;
}

int Stilliste::AddStil(StilEintrag& entry) {
    if (entry.akkordschema == StilEintrag::kNotChosenSchema) {
        entry.akkordschema = DefaultSchema(entry.name);
    }
    return Add(entry);
}

bool Stilliste::ReplaceStil(int index, const StilEintrag& entry) {
    if (index < 0 || index >= GetSize()) {
        return false;
    }
    StilEintrag replacement = entry;
    if (replacement.name != ElementAt(index).name) {
        const std::optional<StyleFileSteps> steps = PlanStyleRename(*this, ElementAt(index), replacement);
        if (!steps || !TakeFileSteps(*steps)) {
            return false;
        }
    }
    ElementAt(index) = replacement;
    return true;
}

int Stilliste::RemoveStil(int index) {
    if (index < 0 || index >= GetSize() || !TakeFileSteps(PlanStyleRemoval(*this, ElementAt(index)))) {
        return 0;
    }
    RemoveAt(index);
    return 1;
}

bool Stilliste::TakeFileSteps(const StyleFileSteps& steps) {
    if (fileSteps_ != nullptr) {
        fileSteps_->Append(steps);
        return true;
    }
    return MakeStyleFileSteps(GetNetworksFolder(), steps, nullptr).made;
}

bool Stilliste::Save() const {
    const std::string folder = GetNetworksFolder();
    if (folder.empty()) {
        return false;
    }
    if (!SaveToFile(folder + kCatalogueFileName)) {
        return false;
    }
    fileSeen_ = ToBytes();
    return true;
}

bool Stilliste::LoadCatalogue(std::string* unsettled, const std::string& scoreFolder) {
    const std::string folder = GetNetworksFolder();
    // Under the lock no other copy is in the middle of an import: a record read here belongs to an import
    // that ended part-way, never to one that is about to finish. A start waits for it only so long, and
    // without it reads the catalogue all the same: every change replaces the file whole.
    const CatalogueLock lock(folder, CatalogueLock::Wait::kAtStart);
    // Before the catalogue is read: an import, a rename or a removal killed part-way may have replaced it
    // already. The newest is settled first (SettleLeftPartWay).
    std::string problem;
    if (lock.Held()) {
        problem = SettleLeftPartWay(folder, {scoreFolder}).Problem();
    } else {
        // Every change of the style list settles both kinds first, as the start does.
        const bool imports = HoldsFileSetRecord(folder, kImportStagingMark);
        const bool changes = HoldsFileSetRecord(folder, kStyleChangeMark);
        if (imports || changes) {
            problem =
                std::string(imports && changes ? "a style import and a rename or removal of a style that "
                                                 "ended part-way are"
                            : imports          ? "a style import that ended part-way is"
                                               : "a rename or removal of a style that ended part-way is") +
                " settled only once a start or a change of the style list can take the style list's lock: " +
                lock.Problem();
        }
    }
    if (!problem.empty()) {
        LogWrite("VNL", 1, nullptr, 0,
                 ("Style imports, renames and removals that ended part-way: " + problem).c_str(), false);
    }
    if (unsettled != nullptr) {
        *unsettled = problem;
    }
    const bool loaded = !folder.empty() && LoadFromFile(folder + kCatalogueFileName);
    if (loaded) {
        fileSeen_ = ToBytes();
    }
    // The twins the program makes are those of the nets and pattern files the catalogue names.
    std::set<std::string> names;
    for (const StilEintrag& style : *this) {
        for (int slot = 0; slot < StilEintrag::kPatternSlots + StilEintrag::kNetzSlots; ++slot) {
            if (const std::string& name = style.files[static_cast<std::size_t>(slot)]; !name.empty()) {
                names.insert(name);
            }
        }
    }
    // What trainings and older imports left is swept only under the lock, as every twin is settled.
    if (lock.Held()) {
        RemoveTrainingLeftovers(folder, names);
        RemoveOlderImportLeftovers(folder, names);
    }
    return loaded;
}

bool HoldsFileSetRecord(const std::string& folder, std::string_view mark) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (platform::IsFileSetRecordName(name) && (mark.empty() || name.find(mark) != std::string::npos)) {
            return true;
        }
    }
    return false;
}

std::string Stilliste::GetNetworksFolder() const {
    if (!networksFolder_.empty()) {
        return networksFolder_;
    }
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr ? app->GetUserDataFolder() + "networks/" : std::string();
}
