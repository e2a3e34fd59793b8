// The desktop's file dialogs for the style windows, and the folder they start in.
#include "compose/ui/styles/StyleWindowServices.h"

#include "engine/cadences/Kadenzliste.h"
#include "model/ui/DialogFilter.h"
#include "styles/StyleImportCheck.h"

#include <QFileDialog>

namespace {

// Answers the style windows' file requests with Qt's file dialogs, converting between std::string
// and QString on the way in and out. Each dialog is modal and its result is returned directly: a
// cancelled one gives an empty list or no value, never an empty path. Two small functions add
// whether cadences can be offered and where the dialogs start.
QString FilterOf(const std::string& stored) {
    return QString::fromStdString(DialogFilter(stored));
}

} // namespace

std::vector<std::string> QtStyleFileDialogs::OpenFiles(QWidget* parent, const std::string& title,
                                                       const std::string& filter, const std::string& start,
                                                       bool multiple) {
    QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(start),
                       FilterOf(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With ExistingFile the list holds at most one entry, so a caller that passes false can simply
    // take the first.
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Concerns the dialog only: it offers no renaming, deleting or creating of folders.
    dialog.setOption(QFileDialog::ReadOnly);
    std::vector<std::string> files;
    // selectedFiles() can name an entry even after Cancel, so it is read only once the dialog was
    // accepted.
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& file : dialog.selectedFiles()) {
            files.push_back(file.toStdString());
        }
    }
    return files;
}

std::optional<std::string> QtStyleFileDialogs::SaveFile(QWidget* parent, const std::string& title,
                                                        const std::string& filter, const std::string& suffix,
                                                        const std::string& initialPath) {
    QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(initialPath),
                       FilterOf(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(suffix));
    // The test for an empty selection protects the front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtStyleFileDialogs::ChooseFolder(QWidget* parent, const std::string& start) {
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), QString::fromStdString(start),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder.toStdString();
}

bool CadencesOffered(const StyleWindowServices& services) {
    // The null test has to come first, as the cadence database is optional.
    return services.cadences != nullptr && services.cadences->geladen != 0;
}

std::string StyleStartFolder() {
    return DefaultScoreFolder();
}
