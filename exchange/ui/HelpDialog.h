// A dialog that answers F1 and its "&Help" button with the help topic of its dialog id.
#pragma once

#include <QDialog>

class QDialogButtonBox;

/// The base of the program's dialogs: F1 and the "&Help" button open the application's help for
/// context 0x20000 + the dialog id (nothing without an application object).
class HelpDialog : public QDialog {
public:
    HelpDialog(int dialogId, QWidget* parent);

    int DialogId() const { return dialogId_; }
    /// Opens the dialog's help topic.
    void ShowHelp() const;

protected:
    /// "OK", "Cancel" and "&Help" wired to accept, reject and the help.
    QDialogButtonBox* MakeButtons();
    void keyPressEvent(QKeyEvent* event) override;

private:
    int dialogId_;
};
