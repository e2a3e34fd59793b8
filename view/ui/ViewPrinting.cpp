// Printing of the score: several score pages to a sheet, on a printer, into a PDF file or a preview.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/MessageBox.h"
#include "model/ui/QtCanvas.h"
#include "view/layout/DrawScore.h"
#include "view/layout/LayoutMessages.h"
#include "view/layout/NullCanvas.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/PrintLayout.h"
#include "view/ui/PrinterSetup.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace {

// False when the user cancels, which makes OnPreparePrinting refuse and its callers print nothing.
// The chosen range stays in `printer`, where PrintSheets reads it.
bool RunPrintDialog(QPrinter& printer, int lastSheet, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, lastSheet);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// Must run before PrintSheets, since it sets the sheet range and pagesPerSide_ that printing
// reads. With `direct` set it skips the dialog and returns true; otherwise a printDialog_ that has
// been set answers in place of the real one.
bool CVarnelView::OnPreparePrinting(QPrinter& printer, bool direct) {
    if (GetPassCount() == 0) {
        // Sheets are counted from the last pass; a view that never laid out has none yet.
        NullCanvas canvas;
        AfterPass(DrawScore(GetDocument(), canvas, MakeLayoutSettings(), this));
    }
    pagesPerSide_ = printlayout::PagesPerSide(GetMainFrame().GetPrintSize());
    firstSheet_ = 1;
    lastSheet_ = printlayout::SheetCount(lastFilledSystem_, pagesPerSide_);
    // Zero clears any page range the printer still carries; PrintSheets applies a range only when
    // fromPage() is above 0.
    printer.setFromTo(0, 0);
    if (direct) {
        return true;
    }
    if (printDialog_) {
        return printDialog_(printer, lastSheet_);
    }
    return RunPrintDialog(printer, lastSheet_, this);
}

// Fills one sheet, counted from 1, with an n by n grid of score pages. With n = 2 that is up to
// four calls of PrintPage.
void CVarnelView::OnPrint(QPainter& painter, int sheet) {
    const int n = pagesPerSide_;
    const int pages = printlayout::PageCount(lastFilledSystem_);
    const printlayout::Cell cell = printlayout::FitCell(painter.device()->width(), painter.device()->height(),
                                                        PageHeight(), GetMainFrame().GetPrintSize());
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const int page = printlayout::PageOnSheet(sheet, n, row, column);
            // The first cell without a page ends the sheet, so the remaining cells stay blank.
            if (page < 1 || page > pages) {
                return;
            }
            const printlayout::Rect at = printlayout::CellOnSheet(cell, row, column);
            PrintPage(painter, page, QRect(at.x, at.y, at.width, at.height));
        }
    }
}

void CVarnelView::PrintPage(QPainter& painter, int page, const QRect& cell) {
    printPage_ = page;
    LayoutSettings settings = MakeLayoutSettings();
    // The pass runs without a window or a view (the null last argument of DrawScore), and its
    // result does not go to AfterPass as that of the counting pass does.
    settings.hasWindow = false;
    settings.printing = true;
    settings.printedPage = page;
    const printlayout::Rect shown = printlayout::PageInsideMargin(page, PageHeight());
    // Saved because viewport and window are set anew for each cell; restoring keeps one page's
    // mapping from reaching the next.
    painter.save();
    // The page inside its margin, mapped onto its cell; the pass draws only that page.
    painter.setViewport(cell);
    painter.setWindow(shown.x, shown.y, shown.width, shown.height);
    LayoutResult result;
    {
        QtCanvas canvas(painter);
        result = DrawScore(GetDocument(), canvas, settings, nullptr);
    }
    painter.restore();
    if (result.musicFontMessageDue || result.pageLimitMessageDue) {
        // Queued, so that a message box opens from the event loop and not while the sheet is still
        // being painted. The result is captured by copy because the local is gone by then, and Qt
        // drops the call if the view is destroyed first.
        QMetaObject::invokeMethod(
            this, [result] { ShowDueLayoutMessages(result); }, Qt::QueuedConnection);
    }
}

void CVarnelView::OnEndPrinting(QPainter& painter) {
    painter.setViewTransformEnabled(false);
}

bool CVarnelView::PrintSheets(QPrinter& printer) {
    int first = firstSheet_;
    int last = lastSheet_;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        // The wanted range is cut to the existing sheets: with sheets 1 to 5, a request for 2 to 9
        // prints 2 to 5, and one for 7 to 9 prints nothing yet counts as success.
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last) {
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    OnBeginPrinting();
    for (int sheet = first; sheet <= last; ++sheet) {
        // The painter's begin has already opened the first page, so a new one is asked for only
        // between sheets.
        if (sheet > first && !printer.newPage()) {
            break;
        }
        OnPrint(painter, sheet);
    }
    OnEndPrinting(painter);
    return painter.end();
}

bool CVarnelView::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSetup(printer);
    return OnPreparePrinting(printer) && PrintSheets(printer);
}

bool CVarnelView::OnFilePrintDirect() {
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // Nowhere to print straight to: the dialog lets the user choose a PDF file instead.
        return OnFilePrint();
    }
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSetup(printer);
    return OnPreparePrinting(printer, true) && PrintSheets(printer);
}

bool CVarnelView::OnFilePrintTo(const std::string& printerName) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    if (info.isNull()) {
        ShowMessageBox("The printer \"" + printerName + "\" is not installed. Nothing was printed.",
                       kMbOk | kMbIconExclamation, 0);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    ApplyPrinterSetup(printer);
    return OnPreparePrinting(printer, true) && PrintSheets(printer);
}

void CVarnelView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSetup(printer);
    OnPreparePrinting(printer, true);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for its pages whenever it needs them afresh, so PrintSheets can run several
    // times on the sheet range prepared above.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* shown) { PrintSheets(*shown); });
    preview.exec();
}
