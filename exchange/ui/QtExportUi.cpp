// The export's windows on the desktop.
#include "exchange/ui/QtExportUi.h"

#include "exchange/ui/CMidiExport.h"

#include <QDir>
#include <QStringList>

void PrepareExportDialog(QFileDialog& dialog, const ExportDialogRequest& request) {
    dialog.setWindowTitle(QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The export asks its own overwrite question once the extension is known; the program's own dialog
    // is used, so that the texts of the file types are shown as they stand.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const ExportFileType& type : request.types) {
        filters << QString::fromStdString(type.label);
    }
    dialog.setNameFilters(filters);
    if (!request.initialFolder.empty() && QDir(QString::fromStdString(request.initialFolder)).exists()) {
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
    }
    dialog.selectFile(QString::fromStdString(request.defaultName));
}

std::optional<ExportDialogChoice> QtExportUi::RunExportDialog(const ExportDialogRequest& request) {
    QFileDialog dialog(parent_);
    PrepareExportDialog(dialog, request);
    if (beforeRun_) {
        beforeRun_(dialog);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const int index = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return ExportDialogChoice{dialog.selectedFiles().front().toStdString(), index >= 0 ? index + 1 : 1};
}

std::optional<MidiExportOptions> QtExportUi::RunMidiExportDialog(const MidiExportOptions& preset) {
    CMidiExport dialog(parent_);
    dialog.SetOptions(preset);
    if (beforeRun_) {
        beforeRun_(dialog);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetOptions();
}
