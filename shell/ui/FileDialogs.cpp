// The file dialogs of the desktop.
#include "shell/ui/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

// Runs Qt's file dialogs modally and turns their answers into plain UTF-8 strings, so callers
// handle no Qt strings. Each call builds its own dialog and keeps nothing for the next. Cancelling
// is an ordinary result: an empty list when opening, no value when saving.
std::vector<std::string> QtFileDialogs::OpenFiles(QWidget* parent, const std::string& title,
                                                  const std::string& filter, const std::string& folder,
                                                  bool multiple) {
    QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(folder),
                       QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& file : dialog.selectedFiles()) {
            files.push_back(file.toStdString());
        }
    }
    return files;
}

std::optional<std::string> QtFileDialogs::SaveFile(QWidget* parent, const std::string& title,
                                                   const std::string& filter,
                                                   const std::string& defaultSuffix,
                                                   const std::string& initialPath) {
    QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(initialPath),
                       QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // With the suffix "vrn", a typed "song" comes back as "song.vrn"; a name that already has a
    // suffix is kept.
    dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
    // The test for an empty selection keeps front() below valid.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}
