// The toolbar customization: each button of the two toolbars shown or hidden, and a reset.
#include "shell/ui/CustomizeDialog.h"

#include "model/app/CommandIds.h"
#include "shell/frame/CommandTable.h"
#include "shell/ui/MainFrameWindow.h"
#include "shell/ui/ToolbarIcons.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows the main window's toolbars as a two-level tree, toolbar above buttons, and passes each
// tick straight on to the window. The tree items carry the link back: every item holds its
// toolbar's id, and button items also hold their command id. The window keeps the real state; the
// tree is only filled from it, at the start and again after a reset. There is nothing to confirm,
// so the dialog has just a Close button.
constexpr int kBarRole = Qt::UserRole;
constexpr int kCommandRole = Qt::UserRole + 1;
constexpr int kCustomizeDialogId = 22;

} // namespace

CustomizeDialog::CustomizeDialog(MainFrameWindow& window)
    : QDialog(&window), window_(window), tree_(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Customize"));
    setProperty("helpId", kCustomizeDialogId);
    tree_->setHeaderHidden(true);
    tree_->setMinimumSize(320, 420);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* reset = buttons->addButton(QStringLiteral("&Reset toolbar"), QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, &CustomizeDialog::ResetChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tree_, &QTreeWidget::itemChanged, this, &CustomizeDialog::OnItemChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
    Fill();
}

void CustomizeDialog::Fill() {
    // Setting texts, data and check states on items in the tree would emit itemChanged, and
    // OnItemChanged would then write half-built items back to the toolbars.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    for (const int barId : {kControlToolbarId, kNotesToolbarId}) {
        const QToolBar* toolbar = window_.ToolBar(barId);
        auto* bar = new QTreeWidgetItem(tree_, {toolbar != nullptr ? toolbar->windowTitle() : QString()});
        bar->setData(0, kBarRole, barId);
        for (const int id : window_.ToolbarLayout(barId)) {
            // Layout entries that are 0 or not in the command table get no item, as they have no
            // tooltip to show.
            const CommandInfo* command = id != 0 ? FindCommand(id) : nullptr;
            if (command == nullptr) {
                continue;
            }
            auto* item = new QTreeWidgetItem(bar, {QString::fromStdString(TooltipOf(*command))});
            item->setIcon(0, ToolbarIcon(id));
            item->setData(0, kBarRole, barId);
            item->setData(0, kCommandRole, id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, window_.IsButtonShown(barId, id) ? Qt::Checked : Qt::Unchecked);
        }
        bar->setExpanded(true);
    }
}

QTreeWidgetItem* CustomizeDialog::ItemOf(int barId, int id) const {
    for (int b = 0; b < tree_->topLevelItemCount(); ++b) {
        QTreeWidgetItem* bar = tree_->topLevelItem(b);
        for (int i = 0; i < bar->childCount(); ++i) {
            QTreeWidgetItem* item = bar->child(i);
            // Both ids are compared, since the same command may stand on more than one toolbar.
            if (item->data(0, kBarRole).toInt() == barId && item->data(0, kCommandRole).toInt() == id) {
                return item;
            }
        }
    }
    return nullptr;
}

void CustomizeDialog::OnItemChanged(QTreeWidgetItem* item) {
    // A toolbar's own item has no command data, which reads as 0, so changes to it are ignored.
    const int id = item->data(0, kCommandRole).toInt();
    if (id != 0) {
        window_.SetButtonShown(item->data(0, kBarRole).toInt(), id, item->checkState(0) == Qt::Checked);
    }
}

void CustomizeDialog::ResetChosen() {
    // Either level will do as the current item: a button stands for the toolbar it belongs to.
    const QTreeWidgetItem* item = tree_->currentItem();
    if (item == nullptr) {
        return;
    }
    window_.OnToolbarReset(item->data(0, kBarRole).toInt());
    // This deletes every item, `item` included, so the toolbar id has to be read before it. The
    // boxes are then filled from the state after the reset.
    Fill();
}
