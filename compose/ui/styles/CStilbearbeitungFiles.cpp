// The style management window's commands on style files and its Info: Export, Import, Info.
#include "compose/training/StyleInfo.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CStilimport.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleImportCheck.h"

#include <QApplication>
#include <filesystem>

namespace {

// Moves single styles between the catalogue and style files, and shows a text about one style.
// Export and info start from the selected line and work on a copy of its entry. Import starts from
// a chosen file: it reads the style first, lets CStilimport settle the name and score folder, and
// only then changes the catalogue. With no line selected or no file chosen the commands end
// without a message. The remembered paths are process-wide strings that OnExport and OnImport set
// only after success.
constexpr int kFilterId = 32901;
constexpr int kImportTitleId = 32903;
constexpr int kImportInitFailedId = 32922;
constexpr int kImportCanceledId = 32923;
constexpr int kImportFailedId = 32924;
constexpr int kImportedId = 32925;
constexpr int kExportTitleId = 32927;
constexpr int kExportScoresQuestionId = 32928;
constexpr int kExportedId = 32929;
constexpr int kExportFailedId = 32930;
// The dot belongs to the suffix so that it can be appended to a style name; the save dialog is
// given the text from its second character on, "vsf".
constexpr const char* kStyleFileSuffix = ".vsf";

std::string ProgramDataFolder() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr ? app->GetProgramDataFolder() : std::string();
}

/// The folder of a remembered path: the path itself when it is a folder, else the folder it lies in.
std::string FolderOf(const std::string& remembered) {
    // The error code overload keeps is_directory from throwing. A path that cannot be examined
    // counts as a file, so "/a/b/x.vsf" gives "/a/b" even when that file is gone.
    std::error_code error;
    if (remembered.empty() || std::filesystem::is_directory(remembered, error)) {
        return remembered;
    }
    return std::filesystem::path(remembered).parent_path().string();
}

bool HasScores(const StilEintrag& style) {
    return !style.trainingScores.IsEmpty() || !style.testScores.IsEmpty();
}

} // namespace

std::string& CStilbearbeitung::LastExportPath() {
    static std::string path;
    return path;
}

std::string& CStilbearbeitung::LastImportPath() {
    static std::string path;
    return path;
}

void CStilbearbeitung::OnExport() {
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    // Held as a copy because the file dialog and the question below run their own event loops, in
    // which the catalogue can be taken in anew and the index can come to stand for another entry.
    const StilEintrag style = services_.catalogue.GetAt(index);
    std::string& remembered = LastExportPath();
    const std::string folder = FolderOf(remembered.empty() ? StyleStartFolder() : remembered);
    // The suffix is appended rather than set as the extension, so a style named "Waltz.2" is
    // proposed as "Waltz.2.vsf" and keeps its full name.
    const std::string proposed = (std::filesystem::path(folder) / (style.name + kStyleFileSuffix)).string();
    const std::optional<std::string> path = services_.files.SaveFile(
        this, LoadStringText(kExportTitleId), LoadStringText(kFilterId), kStyleFileSuffix + 1, proposed);
    if (!path.has_value()) {
        return;
    }
    // The question comes up only for a style that has training or test scores; without them the
    // export runs with withScores false.
    const bool withScores =
        HasScores(style) && Ask(kExportScoresQuestionId, kMbYesNo | kMbIconQuestion) == kIdYes;
    std::string problem;
    if (style.Export(*path, withScores, services_.catalogue.GetNetworksFolder(), &problem) == 0) {
        services_.boxes.Show(WithReason(LoadStringText(kExportFailedId), problem), kMbOk | kMbIconExclamation,
                             0);
        return;
    }
    Tell(kExportedId, kMbOk | kMbIconInformation);
    remembered = *path;
}

void CStilbearbeitung::OnImport() {
    std::string& remembered = LastImportPath();
    const std::vector<std::string> chosen =
        services_.files.OpenFiles(this, LoadStringText(kImportTitleId), LoadStringText(kFilterId),
                                  remembered.empty() ? ProgramDataFolder() : remembered, false);
    if (chosen.empty()) {
        return;
    }
    const std::string& path = chosen.front();
    Stilliste& catalogue = services_.catalogue;
    StilEintrag read;
    std::string problem;
    // Reading comes before the dialog because its first values, the name and whether scores are
    // offered, come from the file; the same entry is later passed to ImportPackage.
    if (catalogue.ReadPackageStil(path, read, &problem) == 0) {
        services_.boxes.Show(WithReason(LoadStringText(kImportInitFailedId), problem),
                             kMbOk | kMbIconExclamation, 0);
        return;
    }
    CStilimport dialog(catalogue, services_.files, CStilimport::kDialogId, this);
    dialog.name = read.name;
    if (HasScores(read)) {
        dialog.scoresFlag = 1;
        dialog.folder = StyleStartFolder();
    }
    if (dialog.exec() != QDialog::Accepted) {
        Tell(kImportCanceledId, kMbOk | kMbIconExclamation);
        return;
    }
    // Resolved from the values read back after OK, with the same function CheckAndTake uses for
    // its refusal text, so both speak of the same folder.
    const std::string folder = ImportScoreFolder(dialog.scoresFlag != 0, dialog.folder);
    if (catalogue.ImportPackage(read, path, dialog.name, folder, &services_.scoreQuestion, &problem) == 0) {
        services_.boxes.Show(WithReason(LoadStringText(kImportFailedId), problem), kMbOk | kMbIconExclamation,
                             0);
        return;
    }
    // A style new to the catalogue gets its line at the end; a replaced one keeps its line.
    SelectStyleLine(dialog.name);
    services_.shell.RefillStyleBox();
    Tell(kImportedId, kMbOk | kMbIconInformation);
    remembered = path;
}

void CStilbearbeitung::OnInfo() {
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    const StilEintrag style = services_.catalogue.GetAt(index);
    // Override cursors stack, so this call needs its one matching restore, made before the box
    // opens so that the user does not answer it under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const StyleQualities qualities = MeasureStyleQualities(style, services_.catalogue.GetNetworksFolder());
    const std::string text = StyleInfoText(style, qualities);
    QApplication::restoreOverrideCursor();
    services_.boxes.Show(text, kMbOk | kMbIconInformation, 0);
}
