// The main window as the style windows see it.
#include "shell/ui/MainWindowStyleShell.h"

#include "shell/ui/CChildFrame.h"
#include "shell/ui/MainFrameWindow.h"

CVarnelDoc* MainWindowStyleShell::ActiveDocument() {
    const CChildFrame* child = window_ != nullptr ? window_->ActiveChild() : nullptr;
    return child != nullptr ? &child->GetDocument() : nullptr;
}

void MainWindowStyleShell::RefillStyleBox() {
    if (window_ != nullptr) {
        window_->FillStilCombo(true);
    }
}
