// The fugue template editor's tree control: the working copy of the templates shown as a tree, with its
// menus, keys and drops.
#pragma once

#include "forms/editor/FugenschemataTree.h"
#include "forms/ui/CDragTreeCtrl.h"

#include <array>
#include <unordered_map>

class QMenu;
class QAction;

/// The tree (control 353) of the template editor. It owns the working copy (`FugenschemataTree`) and
/// shows it: every node an item (label and image), kept in step with the copy's changes. A selection
/// the user makes goes through the copy, which asks the editor first; a refused one is put back. The
/// four popup menus (by level), the keys Ctrl+N, Ctrl+C, Ctrl+V, Delete, Ctrl+Up and Ctrl+Down, and
/// the drops run the copy's edits.
class FugenschemataTreeCtrl : public CDragTreeCtrl, private FugenschemataTreeView {
    Q_OBJECT

public:
    static constexpr int kControlId = 353;
    // The commands of the node menus by level: the list of templates, a template, a section, a part.
    static constexpr int kIdNewTemplate = 1000;
    static constexpr int kIdPasteTemplate = 1001;
    static constexpr int kIdCopyTemplate = 1002;
    static constexpr int kIdDeleteTemplate = 1003;
    static constexpr int kIdNewExposition = 2000;
    static constexpr int kIdNewDevelopment = 2001;
    static constexpr int kIdNewCoda = 2002;
    static constexpr int kIdPasteSection = 2003;
    static constexpr int kIdCopySection = 2004;
    static constexpr int kIdDeleteSection = 2005;
    static constexpr int kIdNewSubject = 3000;
    static constexpr int kIdNewCanonInterlude = 3001;
    static constexpr int kIdNewSequenceInterlude = 3002;
    static constexpr int kIdNewFermataInterlude = 3003;
    static constexpr int kIdPastePart = 3004;
    static constexpr int kIdCopyPart = 3005;
    static constexpr int kIdDeletePart = 3006;
    static constexpr int kIdMoveUp = 4000;
    static constexpr int kIdMoveDown = 4001;

    explicit FugenschemataTreeCtrl(QWidget* parent = nullptr);
    ~FugenschemataTreeCtrl() override;

    FugenschemataTree& GetTree() { return tree_; }
    /// The item of a node; null for none.
    QTreeWidgetItem* ItemOf(const SchemaTreeNode* node) const;
    /// The node of an item; null for none.
    SchemaTreeNode* NodeOf(const QTreeWidgetItem* item) const;
    /// The popup menu of a level (0 root to 3 part).
    QMenu& GetMenu(int level) const { return *menus_[static_cast<std::size_t>(level)]; }
    /// The menu entry of a command id in the menu of a level; null when that menu has none.
    QAction* FindAction(int level, int command) const;

    /// Selects the node under `at` (viewport coordinates) and opens the menu of its level there;
    /// nothing over no node. Returns the menu opened.
    QMenu* ShowContextMenu(const QPoint& at);

protected:
    void OnDrop(QTreeWidgetItem* target, QTreeWidgetItem* dragged) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// Gaining the focus selects nothing by itself: the selection is the working copy's.
    void focusInEvent(QFocusEvent* event) override;

private:
    void BuildMenus();
    QAction* AddCommand(int level, int command, int textId, const char* shortcut,
                        void (FugenschemataTree::*operation)());
    void OnCurrentItemChanged(QTreeWidgetItem* current);

    // FugenschemataTreeView
    void OnNodeInserted(SchemaTreeNode& node) override;
    void OnNodeRemoving(SchemaTreeNode& node) override;
    void OnLabelChanged(SchemaTreeNode& node) override;
    void OnExpandedChanged(SchemaTreeNode& node) override;
    void OnSelectionMoved(SchemaTreeNode* selected) override;
    void OnMadeVisible(SchemaTreeNode& node) override;
    void OnInsertStateChanged() override;

    FugenschemataTree tree_;
    std::unordered_map<int, QTreeWidgetItem*> items_;
    std::array<QMenu*, 4> menus_{};
    std::array<QAction*, 3> insertActions_{};
    /// Set while the control follows the copy, so that its own signals are not taken as the user's.
    bool following_ = false;
};
