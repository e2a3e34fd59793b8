// The printer setup of the run: the page the user chose, which every print of a score starts from.
#include "view/ui/PrinterSetup.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <optional>

namespace {

std::optional<QPageLayout>& Chosen() {
    static std::optional<QPageLayout> layout;
    return layout;
}

} // namespace

void ApplyPrinterSetup(QPrinter& printer) {
    if (Chosen().has_value()) {
        printer.setPageLayout(*Chosen());
    }
}

bool RunPrinterSetup(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSetup(printer);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    Chosen() = printer.pageLayout();
    return true;
}
