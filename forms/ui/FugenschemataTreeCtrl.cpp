// The template tree control: items kept in step with the working copy, menus, keys and drops.
#include "forms/ui/FugenschemataTreeCtrl.h"

#include "forms/ui/SchemaArtwork.h"
#include "model/app/StringTable.h"
#include "model/ui/DialogSupport.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Shows the nodes of the working copy as tree items and passes the user's actions on to it. An
// item carries its node's id under this role, and a map leads from the id back to the item. Menus,
// keys and drops only call operations of `tree_`; the items change when the tree reports back
// through the callbacks at the end. While such a report is carried out, `following_` is set, so
// that the signals Qt sends for it are not taken for user actions.
constexpr int kIdRole = Qt::UserRole + 1;

QIcon IconOf(int image) {
    return QIcon(QPixmap::fromImage(SchemaTreeIcon(image)));
}

} // namespace

FugenschemataTreeCtrl::FugenschemataTreeCtrl(QWidget* parent) : CDragTreeCtrl(parent) {
    setObjectName(QString::number(kControlId));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    tree_.SetView(this);
    BuildMenus();
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnCurrentItemChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Only opening by the user is passed on; while `following_` is set, the change came from
        // the tree itself.
        if (SchemaTreeNode* node = NodeOf(item); node != nullptr && !following_) {
            tree_.SetExpanded(*node, true);
        }
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (SchemaTreeNode* node = NodeOf(item); node != nullptr && !following_) {
            tree_.SetExpanded(*node, false);
        }
    });
}

FugenschemataTreeCtrl::~FugenschemataTreeCtrl() {
    // Detached first, so that the tree cannot call back into a control that is being destroyed.
    tree_.SetView(nullptr);
    tree_.SetHost(nullptr);
}

QTreeWidgetItem* FugenschemataTreeCtrl::ItemOf(const SchemaTreeNode* node) const {
    if (node == nullptr) {
        return nullptr;
    }
    // A node whose item has not been inserted yet, or has already been dropped from the map, gives
    // null.
    const auto found = items_.find(node->GetId());
    return found != items_.end() ? found->second : nullptr;
}

SchemaTreeNode* FugenschemataTreeCtrl::NodeOf(const QTreeWidgetItem* item) const {
    return item != nullptr ? tree_.FindNode(item->data(0, kIdRole).toInt()) : nullptr;
}

// --- menus -----------------------------------------------------------------------------------------------

QAction* FugenschemataTreeCtrl::AddCommand(int level, int command, int textId, const char* shortcut,
                                           void (FugenschemataTree::*operation)()) {
    QMenu& menu = *menus_[static_cast<std::size_t>(level)];
    QString text = QString::fromUtf8(LoadStringText(textId));
    // The key is only shown in the text and not set as the action's shortcut; `keyPressEvent`
    // carries it out. A changed key must be changed in both places.
    if (shortcut[0] != '\0') {
        text += MenuKeyText(shortcut);
    }
    QAction* action = menu.addAction(text);
    // The command id as object name is what `FindAction` searches for.
    action->setObjectName(QString::number(command));
    connect(action, &QAction::triggered, this, [this, operation] { (tree_.*operation)(); });
    return action;
}

void FugenschemataTreeCtrl::BuildMenus() {
    // A menu's index is the level of the node it opens on: 0 for the root, 1 for a template, 2 for
    // a section, 3 for a part.
    for (QMenu*& menu : menus_) {
        menu = new QMenu(this);
    }
    using T = FugenschemataTree;
    AddCommand(0, kIdNewTemplate, 33181, "Ctrl+N", &T::NewSchema);
    // The paste actions are remembered because they are the ones enabled and disabled later.
    insertActions_[0] = AddCommand(0, kIdPasteTemplate, 33186, "Ctrl+V", &T::PasteSchema);
    AddCommand(1, kIdNewExposition, 33187, "", &T::NewExposition);
    AddCommand(1, kIdNewDevelopment, 33188, "", &T::NewDevelopment);
    AddCommand(1, kIdNewCoda, 33189, "", &T::NewCoda);
    insertActions_[1] = AddCommand(1, kIdPasteSection, 33186, "Ctrl+V", &T::PasteSection);
    AddCommand(1, kIdCopyTemplate, 33190, "Ctrl+C", &T::OnCopy);
    AddCommand(1, kIdDeleteTemplate, 33191, "Del", &T::DeleteNode);
    AddCommand(1, kIdMoveUp, 33192, "", &T::MoveUp);
    AddCommand(1, kIdMoveDown, 33193, "", &T::MoveDown);
    AddCommand(2, kIdNewSubject, 33194, "", &T::NewSubject);
    AddCommand(2, kIdNewCanonInterlude, 33195, "", &T::NewCanonInterlude);
    AddCommand(2, kIdNewSequenceInterlude, 33196, "", &T::NewSequenceInterlude);
    AddCommand(2, kIdNewFermataInterlude, 33197, "", &T::NewFermataInterlude);
    insertActions_[2] = AddCommand(2, kIdPastePart, 33186, "Ctrl+V", &T::PastePart);
    AddCommand(2, kIdCopySection, 33190, "Ctrl+C", &T::OnCopy);
    AddCommand(2, kIdDeleteSection, 33191, "Del", &T::DeleteNode);
    AddCommand(2, kIdMoveUp, 33192, "", &T::MoveUp);
    AddCommand(2, kIdMoveDown, 33193, "", &T::MoveDown);
    AddCommand(3, kIdCopyPart, 33190, "Ctrl+C", &T::OnCopy);
    AddCommand(3, kIdDeletePart, 33191, "Del", &T::DeleteNode);
    AddCommand(3, kIdMoveUp, 33192, "", &T::MoveUp);
    AddCommand(3, kIdMoveDown, 33193, "", &T::MoveDown);
    // Comes last, since it dereferences the paste actions stored above.
    OnInsertStateChanged();
}

QAction* FugenschemataTreeCtrl::FindAction(int level, int command) const {
    // The level is part of the search because the move commands use the same ids in menus 1 to 3.
    if (level < 0 || level > 3) {
        return nullptr;
    }
    return GetMenu(level).findChild<QAction*>(QString::number(command), Qt::FindDirectChildrenOnly);
}

QMenu* FugenschemataTreeCtrl::ShowContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = itemAt(at);
    SchemaTreeNode* node = NodeOf(item);
    // The commands take no node and work on the tree's selection, so the clicked node must be
    // selected before its menu opens. If the tree refuses, or there is no node at this place, no
    // menu appears.
    if (node == nullptr || !tree_.Select(node)) {
        return nullptr;
    }
    QMenu& menu = GetMenu(node->GetLevel());
    // `popup` returns at once, so the caller gets the menu while it is still open.
    menu.popup(viewport()->mapToGlobal(at));
    return &menu;
}

void FugenschemataTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // A menu during a drag would change the selection under the dragged item. The event is
    // accepted so that it does not travel on to the parent widget.
    if (IsDragging()) {
        event->accept();
        return;
    }
    // From the keyboard the menu opens where the mouse is.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos()
                                                                  : viewport()->mapFromGlobal(QCursor::pos());
    ShowContextMenu(at);
    event->accept();
}

// --- keys and drops --------------------------------------------------------------------------------------

void FugenschemataTreeCtrl::keyPressEvent(QKeyEvent* event) {
    // During a drag the keys belong to the base class, so no command can alter the tree in the
    // middle of it.
    if (IsDragging()) {
        CDragTreeCtrl::keyPressEvent(event);
        return;
    }
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->key() == Qt::Key_Delete) {
        tree_.DeleteNode();
    } else if (control && event->key() == Qt::Key_N) {
        tree_.NewSchema();
    } else if (control && event->key() == Qt::Key_C) {
        tree_.OnCopy();
    } else if (control && event->key() == Qt::Key_V) {
        // The menus call the paste operation of their own level, while the key leaves it to the
        // tree what to paste.
        tree_.Paste();
    } else if (control && event->key() == Qt::Key_Up) {
        tree_.MoveUp();
    } else if (control && event->key() == Qt::Key_Down) {
        tree_.MoveDown();
    } else {
        // Other keys, such as the plain arrows, move Qt's current item and reach the tree through
        // `OnCurrentItemChanged`.
        CDragTreeCtrl::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FugenschemataTreeCtrl::focusInEvent(QFocusEvent* event) {
    // On gaining focus Qt may make the first item current when there is none. The flag keeps that
    // from being reported to the tree as a choice of the user.
    following_ = true;
    CDragTreeCtrl::focusInEvent(event);
    following_ = false;
    // Puts back the tree's own selection if Qt has moved the current item. This follows the reset
    // of the flag because `OnSelectionMoved` sets and clears it itself.
    if (NodeOf(currentItem()) != tree_.GetSelected()) {
        OnSelectionMoved(tree_.GetSelected());
    }
}

void FugenschemataTreeCtrl::OnDrop(QTreeWidgetItem* target, QTreeWidgetItem* dragged) {
    SchemaTreeNode* targetNode = NodeOf(target);
    SchemaTreeNode* draggedNode = NodeOf(dragged);
    // A drop that does not join two known nodes does nothing. The items are not moved here; they
    // follow what the tree reports.
    if (targetNode != nullptr && draggedNode != nullptr) {
        tree_.OnDrop(*targetNode, *draggedNode);
    }
}

void FugenschemataTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* current) {
    // Qt also sends this signal when the control itself moves the current item or deletes it.
    if (following_) {
        return;
    }
    // The user selects nodes, never none: a click beside the nodes keeps the selection.
    SchemaTreeNode* node = NodeOf(current);
    if (node == nullptr || !tree_.Select(node)) {
        // Refused: the selection goes back to the node that keeps it, without asking again.
        OnSelectionMoved(tree_.GetSelected());
    }
}

// --- following the working copy --------------------------------------------------------------------------

void FugenschemataTreeCtrl::OnNodeInserted(SchemaTreeNode& node) {
    following_ = true;
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(node.GetLabel()));
    item->setIcon(0, IconOf(node.GetImage()));
    item->setData(0, kIdRole, node.GetId());
    // A parent must be reported before its children: without an item for the parent, the new one
    // would land at the top level. The position is the node's index among its siblings, so the
    // node must already be in its place.
    if (QTreeWidgetItem* parent = ItemOf(node.GetParent()); parent != nullptr) {
        parent->insertChild(node.GetIndex(), item);
    } else {
        insertTopLevelItem(node.GetIndex(), item);
    }
    // Qt keeps the open state in the view, so it can only be set once the item is in the tree.
    item->setExpanded(node.IsExpanded());
    items_[node.GetId()] = item;
    following_ = false;
}

void FugenschemataTreeCtrl::OnNodeRemoving(SchemaTreeNode& node) {
    // Fetched before the ids are erased, as the lookup would find nothing afterwards.
    QTreeWidgetItem* item = ItemOf(&node);
    std::vector<const SchemaTreeNode*> pending{&node};
    // Deleting an item deletes its children too, so the ids of the whole subtree must leave the
    // map or they would point to freed items. The walk needs the node's children, so this has to
    // be called while they are still attached.
    while (!pending.empty()) {
        const SchemaTreeNode* next = pending.back();
        pending.pop_back();
        items_.erase(next->GetId());
        for (int i = 0; i < next->GetChildCount(); ++i) {
            pending.push_back(next->GetChild(i));
        }
    }
    // Deleting the current item makes Qt choose another one, which must not become a selection in
    // the tree.
    following_ = true;
    delete item;
    following_ = false;
}

void FugenschemataTreeCtrl::OnLabelChanged(SchemaTreeNode& node) {
    if (QTreeWidgetItem* item = ItemOf(&node); item != nullptr) {
        item->setText(0, QString::fromStdString(node.GetLabel()));
    }
}

void FugenschemataTreeCtrl::OnExpandedChanged(SchemaTreeNode& node) {
    if (QTreeWidgetItem* item = ItemOf(&node); item != nullptr) {
        // Without the flag the signal from `setExpanded` would call `SetExpanded` on the tree
        // again.
        following_ = true;
        item->setExpanded(node.IsExpanded());
        following_ = false;
    }
}

void FugenschemataTreeCtrl::OnSelectionMoved(SchemaTreeNode* selected) {

    following_ = true;
    if (QTreeWidgetItem* item = ItemOf(selected); item != nullptr) {
        setCurrentItem(item);
    } else {
        // Qt keeps the current item and the selection apart, so both are cleared.
        setCurrentItem(nullptr);
        clearSelection();
    }
    following_ = false;
}

void FugenschemataTreeCtrl::OnMadeVisible(SchemaTreeNode& node) {
    if (QTreeWidgetItem* item = ItemOf(&node); item != nullptr) {
        // Qt opens closed parents to reach the item. The flag is left unset, so the tree learns of
        // those through the `itemExpanded` signal.
        scrollToItem(item);
    }
}

void FugenschemataTreeCtrl::OnInsertStateChanged() {
    // The array's index is the value of `InsertMenu`, in the order templates, sections, parts.
    // Only the menu entries are switched here, not the paste key.
    for (std::size_t menu = 0; menu < insertActions_.size(); ++menu) {
        insertActions_[menu]->setEnabled(
            tree_.IsInsertEnabled(static_cast<FugenschemataTree::InsertMenu>(menu)));
    }
}
