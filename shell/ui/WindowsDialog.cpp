// The windows dialog: the open score windows, to activate one or close some.
#include "shell/ui/WindowsDialog.h"

#include "shell/ui/CChildFrame.h"
#include "shell/ui/MainFrameWindow.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWindowsDialogId = 20;

} // namespace

WindowsDialog::WindowsDialog(MainFrameWindow& window)
    : QDialog(&window), window_(window), list_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Windows"));
    setProperty("helpId", kWindowsDialogId);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QDialogButtonBox(this);
    // Nothing is connected to the box's own accepted signal, so the roles only place the buttons.
    // What a button does comes from its clicked connection below.
    QPushButton* activate = buttons->addButton(QStringLiteral("&Activate"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close window"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Ok);
    connect(activate, &QPushButton::clicked, this, &WindowsDialog::ActivateChosen);
    connect(close, &QPushButton::clicked, this, &WindowsDialog::CloseChosen);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemDoubleClicked, this, &WindowsDialog::ActivateChosen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    Fill();
}

// Runs at the end of the constructor and again after closings; the old items are deleted here, so
// no item pointer may be kept across a call.
void WindowsDialog::Fill() {
    list_->clear();
    const CChildFrame* active = window_.ActiveChild();
    for (CChildFrame* child : window_.ChildFrames()) {
        auto* item = new QListWidgetItem(child->windowTitle(), list_);
        // The item holds a plain QObject pointer, which does not notice when its window is
        // destroyed; the list must be filled anew once windows have closed.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(child)));
        if (child == active) {
            // Making an item current also selects it, so "Close window" pressed straight away
            // applies to the active window.
            list_->setCurrentItem(item);
        }
    }
}

void WindowsDialog::ActivateChosen() {
    // With several lines selected, only the current one counts. Without a current line nothing is
    // activated, but the dialog still ends.
    if (QListWidgetItem* item = list_->currentItem()) {
        if (auto* child = qobject_cast<CChildFrame*>(item->data(Qt::UserRole).value<QObject*>())) {
            window_.MdiArea().setActiveSubWindow(child);
        }
    }
    accept();
}

void WindowsDialog::CloseChosen() {
    for (QListWidgetItem* item : list_->selectedItems()) {
        if (auto* child = qobject_cast<CChildFrame*>(item->data(Qt::UserRole).value<QObject*>())) {
            // A Cancel of the save question stops here; the rest stay open.
            if (!child->close()) {
                break;
            }
        }
    }
    // Must follow the loop, whose items it deletes. It also runs after a break, to drop windows
    // closed before the Cancel.
    Fill();
}
