// The toolbar customization: each button of the two toolbars shown or hidden, and a reset.
#pragma once

#include <QDialog>

class MainFrameWindow;
class QTreeWidget;
class QTreeWidgetItem;

/// Lists the buttons of the "Control" and "Notes" toolbars under their names, each with a check box
/// that shows or hides it at once. "Reset toolbar" builds the chosen toolbar afresh (every button
/// shown, the boxes new). Toolbars of the user's own making are not offered.
class CustomizeDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CustomizeDialog(MainFrameWindow& window);

    QTreeWidget& Tree() const { return *tree_; }
    /// The item of a button of a toolbar; null when the toolbar has no such button.
    QTreeWidgetItem* ItemOf(int barId, int id) const;
    /// Resets the toolbar of the current item.
    void ResetChosen();

private:
    void Fill();
    void OnItemChanged(QTreeWidgetItem* item);

    MainFrameWindow& window_;
    QTreeWidget* tree_;
};
