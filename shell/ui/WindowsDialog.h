// The windows dialog: the open score windows, to activate one or close some.
#pragma once

#include <QDialog>

class MainFrameWindow;
class QListWidget;

/// Lists the score windows by title in the order they were opened. "Activate" brings the chosen one
/// to the front and ends the dialog; "Close window" closes the chosen ones (each changed score asked
/// to be saved first) and keeps the dialog open with the list brought up to date.
class WindowsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WindowsDialog(MainFrameWindow& window);

    QListWidget& List() const { return *list_; }
    void ActivateChosen();
    void CloseChosen();

private:
    void Fill();

    MainFrameWindow& window_;
    QListWidget* list_;
};
