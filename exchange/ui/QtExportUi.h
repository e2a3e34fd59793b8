// The export's windows on the desktop: the save dialog with the four file types and the MIDI options.
#pragma once

#include "exchange/export/ExportCommand.h"

#include <QFileDialog>
#include <functional>

class QWidget;

/// Shows the export's dialogs modal to `parent`: a save dialog (title "Export", the file types as
/// filters, the proposed name, no read-only box, no overwrite question, an existing folder required)
/// and CMidiExport. The main frame's export command makes one per run.
class QtExportUi final : public ExportUi {
public:
    explicit QtExportUi(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest& request) override;
    std::optional<MidiExportOptions> RunMidiExportDialog(const MidiExportOptions& preset) override;

    /// Called with each dialog before it runs (tests and demos script it from here).
    void SetBeforeRun(std::function<void(QDialog&)> hook) { beforeRun_ = std::move(hook); }

private:
    QWidget* parent_;
    std::function<void(QDialog&)> beforeRun_;
};

/// The save dialog of a request, not yet shown.
void PrepareExportDialog(QFileDialog& dialog, const ExportDialogRequest& request);
