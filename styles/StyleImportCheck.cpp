// The checks of the style import dialog.
#include "styles/StyleImportCheck.h"

#include "model/app/CVarnelApp.h"
#include "platform/AsciiText.h"
#include "platform/FileAccess.h"
#include "styles/CatalogueText.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFiles.h"
#include "styles/StyleNameLength.h"

#include <filesystem>
#include <system_error>

// The first check that fails decides the answer, so a name that both clashes with another style's
// files and is already listed gives kFilesOfAnother, and overwriting is not offered.
StyleImportCheck CheckStyleImport(const Stilliste& catalogue, std::string_view name, bool withScores,
                                  const std::string& folder) {
    if (withScores) {
        std::error_code error;
        // With the error_code overload a path that cannot be examined counts as missing instead of
        // throwing.
        if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
            return StyleImportCheck::kFolderMissing;
        }
        if (CatalogueTextProblem(ImportScoreFolder(true, folder), CatalogueTextKind::kScoreFolder)) {
            return StyleImportCheck::kFolderNotKept;
        }
    }
    if (IsBuiltInStyleName(name)) {
        return StyleImportCheck::kBuiltInName;
    }
    if (!IsSafeStyleName(name)) {
        return StyleImportCheck::kUnsafeName;
    }
    if (CatalogueTextProblem(name, CatalogueTextKind::kStyleName)) {
        return StyleImportCheck::kNameNotKept;
    }
    if (StyleNameLengthProblem(name, catalogue.GetNetworksFolder())) {
        return StyleImportCheck::kNameTooLong;
    }
    // A style another running copy of the program made meanwhile is asked about as one of this copy's; the
    // file is read once for both checks. A style of the name is replaced: its files are no other style's.
    std::string why;
    bool missing = false;
    // When the read yields no list, `why` is dropped and the overwrite question rests on this
    // copy's list alone.
    const std::optional<Stilliste> file = catalogue.ReadForChange(why, &missing);
    if (StyleNameClashIn(catalogue, file, name, name)) {
        return StyleImportCheck::kFilesOfAnother;
    }
    // FindStil gives an index, so 0 is a hit and only a negative value means not listed.
    return catalogue.FindStil(name) >= 0 || (file && !missing && file->FindStil(name) >= 0)
               ? StyleImportCheck::kAskOverwrite
               : StyleImportCheck::kOk;
}

// Turns the clause that describes the clash into a full sentence for the user.
std::optional<std::string> ImportNameClashRefusal(const Stilliste& catalogue, std::string_view name) {
    const std::optional<std::string> clash = StyleNameClashNow(catalogue, name, name);
    return clash ? std::optional<std::string>(platform::AsSentence(*clash)) : std::nullopt;
}

std::string ImportScoreFolder(bool withScores, std::string folder) {
    if (!withScores) {
        return {};
    }
    // An empty folder stays empty, since a "/" appended to it would name the root; "scores"
    // becomes "scores/", while "scores\" is kept.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    return folder;
}

std::string DefaultScoreFolder() {
    const CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return {};
    }
    const std::string data = app->GetProgramDataFolder();
    // An empty data folder also falls through to the user folder.
    if (!data.empty() && platform::MayWrite(data)) {
        return data;
    }
    return app->GetUserDataFolder();
}
