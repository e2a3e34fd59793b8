// How the score view runs its modal dialogs and context menus: the one place tests replace.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QPoint>

class QAction;

/// Runs the view's modal dialogs and tracks its context menus. The default runs them for real; a test
/// installs one that fills fields, presses buttons or picks an item instead of a person.
class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    /// Runs the dialog modally and answers its result (QDialog::Accepted after OK).
    virtual int RunDialog(QDialog& dialog) { return dialog.exec(); }
    /// Tracks the menu at a screen position and answers the chosen item, null when none was chosen.
    virtual QAction* RunMenu(QMenu& menu, const QPoint& screenPosition) { return menu.exec(screenPosition); }
};
