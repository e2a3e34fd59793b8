// The fugue template editor's files: import, export, the restore of the standard templates, the file
// dialogs and the folders they start in.
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CFugenschemata.h"
#include "forms/ui/CSchemawahl.h"
#include "forms/ui/FugenschemataTreeCtrl.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/ui/DialogFilter.h"
#include "platform/Folders.h"

#include <QFileDialog>

namespace {

// Moves templates between files and the editor's tree, with each step able to stop the operation
// before anything is changed. Import loads a file into a temporary list, lets the user choose from
// it and only then fills the tree; export collects the tree into such a list, reduces it by the
// same choice and writes it. The restore empties the tree once the standard file has been read.
// Files are chosen through fileDialogs_, and a path is remembered only after its import or export
// has succeeded.
constexpr int kFilterId = 33203;
constexpr int kImportTitleId = 33204;
constexpr int kImportFailedId = 33205;
constexpr int kImportedId = 33206;
constexpr int kProposedNameId = 33207;
constexpr int kExportTitleId = 33208;
constexpr int kExportFailedId = 33209;
constexpr int kExportedId = 33210;
constexpr int kRestoreQuestionId = 33213;
constexpr int kRestoreFailedId = 33214;
constexpr int kRestoredId = 33215;

// The last import and export files, for the life of the program; empty until the first is chosen.
std::filesystem::path& LastImport() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path& LastExport() {
    static std::filesystem::path path;
    return path;
}

/// Where a file dialog starts the first time: the user folder, which is the user's to write (the program
/// data folder may be read-only).
std::filesystem::path StartFolder() {
    // The documents folder is used when there is no application object or its user folder is not
    // set.
    if (const CVarnelApp* app = GetVarnelApp(); app != nullptr && !app->GetUserFolder().empty()) {
        return app->GetUserFolder();
    }
    return platform::DocumentsFolder();
}

QString Text(int id) {
    return QString::fromUtf8(LoadStringText(id));
}

/// The stored filter "text|pattern|text|pattern||" as the file dialog's filter list.
QString FilterOf(const QString& stored) {
    return QString::fromStdString(DialogFilter(stored.toStdString()));
}

/// The platform's file dialogs.
class QtTemplateFileDialogs final : public TemplateFileDialogs {
public:
    std::optional<std::filesystem::path> ChooseImportFile(QWidget* parent, const QString& title,
                                                          const QString& filter,
                                                          const std::filesystem::path& start) override {
        const QString chosen =
            QFileDialog::getOpenFileName(parent, title, QString::fromStdString(start.string()),
                                         FilterOf(filter), nullptr, QFileDialog::DontUseNativeDialog);
        // Qt returns an empty string when the user cancels, which becomes "no file" here.
        return chosen.isEmpty() ? std::nullopt : std::optional(std::filesystem::path(chosen.toStdString()));
    }
    std::optional<std::filesystem::path> ChooseExportFile(QWidget* parent, const QString& title,
                                                          const QString& filter,
                                                          const std::filesystem::path& start,
                                                          const QString& proposedName) override {
        // A dialog object is used instead of Qt's static save function because a default suffix
        // has to be set. In save mode Qt asks by itself before an existing file is overwritten.
        QFileDialog dialog(parent, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(FilterOf(filter));
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        // `start` is a folder the first time and the last exported file later: a remembered
        // /work/a.xml opens /work. A file deleted since then is no directory either, so its parent
        // is still used.
        const std::filesystem::path folder =
            std::filesystem::is_directory(start) ? start : start.parent_path();
        dialog.setDirectory(QString::fromStdString(folder.string()));
        // The proposed name has no folder of its own, so it is selected after the directory is
        // set.
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    }
};

} // namespace

std::filesystem::path CFugenschemata::GetLastImportPath() {
    // An empty path means nothing was imported yet, which is also the state ResetRememberedPaths
    // restores.
    return LastImport().empty() ? StartFolder() : LastImport();
}

std::filesystem::path CFugenschemata::GetLastExportPath() {
    return LastExport().empty() ? StartFolder() : LastExport();
}

void CFugenschemata::ResetRememberedPaths() {
    LastImport().clear();
    LastExport().clear();
}

// The platform's dialogs are created at the first need and kept, so switching to others and back
// reuses the same object. The editor owns only that one; dialogs passed in must outlive their use
// here.
void CFugenschemata::SetFileDialogs(TemplateFileDialogs* dialogs) {
    if (dialogs == nullptr) {
        if (platformDialogs_ == nullptr) {
            platformDialogs_ = std::make_unique<QtTemplateFileDialogs>();
        }
        dialogs = platformDialogs_.get();
    }
    fileDialogs_ = dialogs;
}

void CFugenschemata::OnImport() {
    const std::optional<std::filesystem::path> file =
        fileDialogs_->ChooseImportFile(this, Text(kImportTitleId), Text(kFilterId), GetLastImportPath());
    if (!file.has_value()) {
        return;
    }
    Formschemaliste loaded;
    if (!loaded.LoadFromFile(*file)) {
        ShowMessageBoxId(kImportFailedId, kMbOk | kMbIconExclamation, 0);
        return;
    }
    // On OK the choice dialog removes the unselected templates from `loaded` itself, so what
    // remains is exactly what the tree is given. Cancel leaves the tree untouched.
    CSchemawahl choice(this);
    choice.schemaList = &loaded;
    if (choice.exec() != QDialog::Accepted) {
        return;
    }
    FillTree(loaded);
    ShowMessageBoxId(kImportedId, kMbOk | kMbIconInformation, 0);
    // Reached only after success, so a cancelled or unreadable file does not move the next start
    // folder.
    LastImport() = *file;
}

void CFugenschemata::OnExport() {
    // The choice below deletes from this list, not from the tree, so leaving templates out of an
    // export does not remove them from the editor.
    Formschemaliste collected;
    CollectSchemas(collected);
    CSchemawahl choice(this);
    choice.schemaList = &collected;
    if (choice.exec() != QDialog::Accepted) {
        return;
    }
    std::optional<std::filesystem::path> file = fileDialogs_->ChooseExportFile(
        this, Text(kExportTitleId), Text(kFilterId), GetLastExportPath(), Text(kProposedNameId));
    if (!file.has_value()) {
        return;
    }
    // The platform's dialog adds the suffix itself, but another TemplateFileDialogs may return a
    // bare name: "themes" becomes "themes.xml", while "themes.txt" is kept.
    if (!file->has_extension()) {
        *file += ".xml";
    }
    if (!collected.SaveToFile(*file)) {
        ShowMessageBoxId(kExportFailedId, kMbOk | kMbIconExclamation, 0);
        return;
    }
    ShowMessageBoxId(kExportedId, kMbOk | kMbIconInformation, 0);
    LastExport() = *file;
}

void CFugenschemata::OnStandard() {
    if (ShowMessageBoxId(kRestoreQuestionId, kMbOkCancel | kMbIconQuestion, 0) != kIdOk) {
        return;
    }
    Formschemaliste standard;
    // Loaded before the tree is emptied, so a missing or unreadable standard file leaves the
    // edited templates in place.
    if (!standard.LoadFromFile(GetFugenschemataPaths().standard)) {
        ShowMessageBoxId(kRestoreFailedId, kMbOk | kMbIconExclamation, 0);
        return;
    }
    // The restore replaces the tree's templates, but the caller's list is not touched until OK, so
    // Cancel still undoes it.
    GetTreeCtrl().GetTree().DeleteAll();
    FillTree(standard);
    standard.DeleteAll();
    ShowMessageBoxId(kRestoredId, kMbOk | kMbIconInformation, 0);
}
