// A modal seam for window tests: every dialog the view runs is handed to a script.
#pragma once

#include "view/ui/ModalSeam.h"

#include <functional>

/// Runs the view's dialogs through `run` (the dialog's own result when none is set, without showing it)
/// and answers every context menu with the item whose data is `menuChoice` (none for 0).
class DialogScriptSeam final : public ModalSeam {
public:
    int RunDialog(QDialog& dialog) override { return run ? run(dialog) : dialog.result(); }
    QAction* RunMenu(QMenu& menu, const QPoint& /*screenPosition*/) override {
        for (QAction* action : menu.actions()) {
            if (menuChoice != 0 && action->data().toInt() == menuChoice && action->isEnabled()) {
                return action;
            }
        }
        return nullptr;
    }
    std::function<int(QDialog&)> run;
    int menuChoice = 0;
};
