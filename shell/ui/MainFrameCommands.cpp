// The main window's own commands: toolbars, piano pane, close all, print size, the windows and
// customize dialogs, help, the note-input options and the playback library's devices, and the zoom and
// style boxes.
#include "document/CVarnelDoc.h"
#include "engine/styleprep/PrepareStil.h"
#include "exchange/ui/CMusikIO.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CommandIds.h"
#include "model/app/HelpHandler.h"
#include "model/app/ZoomText.h"
#include "model/options/StyleNames.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/ApplicationCommands.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/CustomizeDialog.h"
#include "shell/ui/MainFrameWindow.h"
#include "shell/ui/WindowsDialog.h"
#include "view/ui/CVarnelView.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <algorithm>

namespace {

/// The help contexts: a dialog's is this plus its number, a command's the other plus its number.
constexpr std::uint32_t kDialogHelpBase = 0x20000;
constexpr std::uint32_t kCommandHelpBase = 0x10000;

/// Shows a hidden bar and hides a shown one; the piano pane is shown without taking the focus. The bars
/// are made when the window shows: before that there is nothing to toggle.
void Toggle(QWidget* bar) {
    if (bar == nullptr) {
        return;
    }
    if (bar->isHidden()) {
        bar->show();
    } else {
        bar->hide();
    }
}

bool IsShown(const QWidget* bar) {
    return bar != nullptr && !bar->isHidden();
}

} // namespace

bool MainFrameWindow::OnCommand(int id) {
    switch (id) {
    case cmd::kControlToolbar:
        Toggle(ToolBar(kControlToolbarId));
        return true;
    case cmd::kNotesToolbar:
        Toggle(ToolBar(kNotesToolbarId));
        return true;
    case cmd::kMousePiano:
        Toggle(pianoPane_);
        return true;
    case cmd::kCloseAll:
        documents_->OnCloseAll();
        return true;
    case cmd::kPrintSize:
        OnPrintSize();
        return true;
    case cmd::kWindowsDialog:
        ShowWindowsDialog();
        return true;
    case cmd::kCustomize:
        ShowCustomizeDialog();
        return true;
    case cmd::kHelp:
        OnHelp();
        return true;
    case cmd::kMusicInOut:
        frame_.OnHoerenIo(static_cast<QWidget*>(this));
        return true;
    case cmd::kMusicOptions:
        OnHoerenInput();
        return true;
    default:
        return false;
    }
}

bool MainFrameWindow::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case cmd::kControlToolbar:
        state.checked = IsShown(ToolBar(kControlToolbarId));
        return true;
    case cmd::kNotesToolbar:
        state.checked = IsShown(ToolBar(kNotesToolbarId));
        return true;
    case cmd::kMousePiano:
        state.checked = IsShown(pianoPane_);
        return true;
    case cmd::kPrintSize:
        // The dialog is the print-size dialog's; without it there is nothing to run.
        state.enabled = static_cast<bool>(printSizeDialog_);
        return true;
    case cmd::kCloseAll:
    case cmd::kWindowsDialog:
    case cmd::kCustomize:
    case cmd::kHelp:
    case cmd::kMusicInOut:
    case cmd::kMusicOptions:
        return true;
    default:
        return false;
    }
}

void MainFrameWindow::UpdateCommandStates() {
    const std::vector<CChildFrame*> children = ChildFrames();
    for (CChildFrame* child : children) {
        child->UpdateTitle();
    }
    // The main window's title names the active score.
    const CChildFrame* active = ActiveChild();
    const QString title =
        active != nullptr ? QStringLiteral("varnel - ") + active->windowTitle() : QStringLiteral("varnel");
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    ShowMenusFor(!children.empty());
    router_->UpdateAll();
}

void MainFrameWindow::OnPrintSize() {
    if (!printSizeDialog_) {
        return;
    }
    if (const std::optional<int> size = printSizeDialog_(this, frame_.GetPrintSize())) {
        frame_.StorePrintSize(*size);
    }
}

void MainFrameWindow::OnHoerenInput() {
    CMusikIO dialog(this);
    dialog.FromSettings(frame_.GetMusikIO());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The Y/Z swap changes for this run only; everything else is written to [MusikIO].
    dialog.ToSettings(frame_.GetMusikIO());
    frame_.GetMusikIO().Write(application_.App());
}

void MainFrameWindow::ShowWindowsDialog() {
    WindowsDialog dialog(*this);
    dialog.exec();
}

void MainFrameWindow::ShowCustomizeDialog() {
    CustomizeDialog dialog(*this);
    dialog.exec();
}

void MainFrameWindow::ShowCommandHelp(int id) {
    application_.App().WinHelp(kCommandHelpBase + static_cast<std::uint32_t>(id), kHelpContext);
}

void MainFrameWindow::OnHelp() {
    CVarnelApp& app = application_.App();
    if (const QWidget* modal = QApplication::activeModalWidget()) {
        if (const int dialog = modal->property("helpId").toInt(); dialog > 0) {
            app.WinHelp(kDialogHelpBase + static_cast<std::uint32_t>(dialog), kHelpContext);
            return;
        }
    }
    if (const auto* menu = qobject_cast<const QMenu*>(QApplication::activePopupWidget())) {
        if (const int command = CommandRouter::CommandOf(menu->activeAction()); command > 0) {
            ShowCommandHelp(command);
            return;
        }
    }
    application_.OnHelpIndex();
}

// ---- the zoom and style boxes ----

void MainFrameWindow::OnZoomFaktor() {
    QComboBox* box = ZoomBox();
    if (box == nullptr) {
        return;
    }
    const int zoom = zoomtext::ParseZoomText(box->currentText().toStdString());
    box->setEditText(QString::fromStdString(zoomtext::FormatZoomText(zoom)));
    if (CVarnelView* view = ActiveView()) {
        view->SetZoom(zoom);
        view->RepaintScore();
    }
    ReturnFocus();
}

void MainFrameWindow::FillStilCombo(bool refill) {
    QComboBox* box = StyleBox();
    if (box == nullptr) {
        return;
    }
    // Showing the document's style is no choice of style: the box's signals stay quiet.
    const QSignalBlocker quiet(box);
    const Stilliste& styles = application_.GetStilliste();
    if (refill) {
        box->clear();
        for (int i = 0; i < styles.GetSize(); ++i) {
            box->addItem(QString::fromStdString(styles.GetAt(i).name), i);
        }
    }
    if (const CChildFrame* child = ActiveChild()) {
        box->setCurrentIndex(styles.FindStil(child->GetDocument().GetKompPar().style));
    }
}

void MainFrameWindow::TakeInStyleCatalogue() {
    if (application_.GetStilliste().TakeInFile()) {
        FillStilCombo(true);
    }
}

void MainFrameWindow::OnStilCombo(int index) {
    QComboBox* box = StyleBox();
    // The style is chosen by its name: the list may change under the box's lines just below.
    const std::string chosen =
        box != nullptr && index >= 0 && index < box->count() ? box->itemText(index).toStdString() : "";
    TakeInStyleCatalogue();
    const Stilliste& styles = application_.GetStilliste();
    CVarnelView* view = ActiveView();
    if (view != nullptr && !chosen.empty() && !styles.IsEmpty()) {
        int found = styles.FindStil(chosen);
        if (found < 0) {
            // Removed by another running copy: the default style stands in for it, as for a score whose
            // style is not in the list (GetAt clamps: without "Pop style" the first style).
            ShowStyleNotAvailable(chosen);
            found = std::max(styles.FindStil(kPopStyleName), 0);
        }
        // The style's own composing options, naming the style, replace the document's.
        view->SetKompPar(StyleDefaults(styles.GetAt(found)));
        FillStilCombo(false);
    }
    ReturnFocus();
}
