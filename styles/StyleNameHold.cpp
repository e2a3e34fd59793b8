// The name of a style that this copy of the program analyses example scores for, held against the other
// running copies.
#include "styles/StyleNameHold.h"

#include "styles/CatalogueChange.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"
#include "styles/StyleImportCheck.h"

#include <vector>

std::string AnalysedElsewhereText(std::string_view styleName, bool nameMustBeFree) {
    return "the style \"" + std::string(styleName) + "\" is being analysed by another running copy of the " +
           "program: " + (nameMustBeFree ? "give the style another name or try" : "try") +
           " again when it has finished";
}

std::optional<std::string> ClaimPatternTwins(const std::string& folder, std::string_view styleName,
                                             bool nameMustBeFree, const HeldStyle& analysed) {
    const std::vector<std::string> names = PatternFileNames(styleName);
    // Under the lock the look at the other copies' claims and this copy's claims are one step: a copy
    // that looks next finds them.
    const CatalogueLock lock(folder);
    if (!lock.Held()) {
        return lock.Problem();
    }
    // The names are looked up in the catalogue as the changes that ended part-way (a rename, a removal, an
    // import) leave it once settled, as every change of the catalogue settles them first.
    SettleLeftPartWay(folder, {DefaultScoreFolder()});
    if (!TwinsClaimedElsewhere(folder, names).empty()) {
        return AnalysedElsewhereText(styleName, nameMustBeFree);
    }
    if (nameMustBeFree && CatalogueFileLists(folder, styleName)) {
        return TakenStyleNameText(styleName);
    }
    // The analysis writes the pattern files of the name: none of them may be another style's, as the
    // catalogue file lists the styles now, nor, for a name the style is being made under, a file of the
    // user's that no listed style names (the style's nets, which its training writes, neither).
    Stilliste listed;
    listed.SetNetworksFolder(folder);
    std::string unread;
    if (const std::optional<Stilliste> file = listed.ReadForChange(unread)) {
        if (std::optional<std::string> gone =
                nameMustBeFree ? std::nullopt : FirstOfNameProblem(*file, analysed, false)) {
            return gone;
        }
        if (std::optional<std::string> clash = StyleNameClash(*file, styleName, styleName)) {
            return clash;
        }
        if (std::optional<std::string> unlisted =
                nameMustBeFree ? UnlistedFileClash(*file, styleName, nullptr) : std::nullopt) {
            return unlisted;
        }
    }
    for (const std::string& name : names) {
        if (std::string why; !ClaimTwin(folder, name, &why)) {
            ReleasePatternTwins(folder, styleName);
            return "the pattern file \"" + folder + name + kTwinSuffix + "\" cannot be claimed for the " +
                   "analysis (" + why + "), so another program's start could remove it: nothing is written";
        }
    }
    return std::nullopt;
}

void ReleasePatternTwins(const std::string& folder, std::string_view styleName,
                         const std::set<std::string>& kept) {
    for (const std::string& name : PatternFileNames(styleName)) {
        if (!kept.contains(name)) {
            ReleaseTwin(folder, name);
        }
    }
}

bool CatalogueFileLists(const std::string& folder, std::string_view styleName) {
    Stilliste listed;
    listed.SetNetworksFolder(folder);
    return listed.FileListsStyle(styleName);
}

std::optional<std::string> StyleNameHold::Claim(const std::string& folder, const std::string& styleName) {
    Release();
    std::optional<std::string> refusal = ClaimPatternTwins(folder, styleName, mustBeFree_, analysed_);
    if (!refusal) {
        holds_ = true;
        folder_ = folder;
        name_ = styleName;
    }
    return refusal;
}

void StyleNameHold::NotePlaced(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (const std::optional<platform::FileIdentity> identity = platform::IdentityAt(folder_ + name)) {
            placed_.emplace_back(name, *identity);
        }
    }
}

void StyleNameHold::RemovePlaced() {
    const CatalogueLock lock(folder_);
    Stilliste listed;
    listed.SetNetworksFolder(folder_);
    std::string unread;
    const std::optional<Stilliste> file = lock.Held() ? listed.ReadForChange(unread) : std::nullopt;
    for (const auto& [name, identity] : placed_) {
        // Another copy's change may have given the file to a style since (a rename onto the name).
        if (file && StyleNamingFile(*file, name, nullptr) == nullptr &&
            platform::IdentityAt(folder_ + name) == identity) {
            DeleteFileIfExists(folder_, name);
        }
    }
    placed_.clear();
}

void StyleNameHold::Release() {
    if (!placed_.empty()) {
        RemovePlaced();
    }
    if (holds_) {
        ReleasePatternTwins(folder_, name_);
        holds_ = false;
    }
}
