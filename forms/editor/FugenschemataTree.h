// The fugue template editor's tree without window: its nodes, their records and every structural edit.
#pragma once

#include "forms/editor/FormschemataNodeData.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Formschema;
class Formschemaliste;

/// One node of the template tree: the root (level 0, no record), a template, a section or a part. It
/// owns its record and its children. Its id is unique for the life of the tree and never reused, so an id
/// kept elsewhere (the schema graphic's blocks) finds no node once the node is gone.
class SchemaTreeNode {
public:
    SchemaTreeNode(const SchemaTreeNode&) = delete;
    SchemaTreeNode& operator=(const SchemaTreeNode&) = delete;

    int GetId() const { return id_; }
    /// The level its record reports; 0 for a node without record (the root).
    int GetLevel() const { return data_ != nullptr ? data_->GetLevel() : 0; }
    const std::string& GetLabel() const { return label_; }
    /// The tree image: 0 root, 1 template, 2-4 section by kind, 5-8 part by kind.
    int GetImage() const { return image_; }
    bool IsExpanded() const { return expanded_; }

    /// The record as its class; null when the node is of another level.
    FormschemaData* AsTemplate() const;
    FormabschnittData* AsSection() const;
    FormteilData* AsPart() const;

    SchemaTreeNode* GetParent() const { return parent_; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    /// Child i; null outside the children.
    SchemaTreeNode* GetChild(int i) const;
    /// The node's place among its parent's children; 0 for the root.
    int GetIndex() const;
    SchemaTreeNode* GetPreviousSibling() const;
    SchemaTreeNode* GetNextSibling() const;
    /// True when `node` is this node or lies below it.
    bool Contains(const SchemaTreeNode* node) const;

private:
    friend class FugenschemataTree;
    SchemaTreeNode(int id, std::unique_ptr<FormschemataNodeData> data, std::string label, int image)
        : id_(id), label_(std::move(label)), image_(image), data_(std::move(data)) {}

    int id_;
    std::string label_;
    int image_;
    bool expanded_ = false;
    std::unique_ptr<FormschemataNodeData> data_;
    SchemaTreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<SchemaTreeNode>> children_;
};

/// What the editor does around the tree's edits: it commits and shows property pages. The tree only
/// observes it.
class FugenschemataTreeHost {
public:
    virtual ~FugenschemataTreeHost() = default;
    /// The selection is about to leave `selected` (null when none); false refuses the change.
    virtual bool OnSelectionChanging(SchemaTreeNode* selected) = 0;
    /// The selection moved to `selected` (null when none).
    virtual void OnSelectionChanged(SchemaTreeNode* selected) = 0;
    /// Before a section is added to `templateNode`: applies the template's page to it (asking) and shows
    /// it again; false (Cancel) stops the command.
    virtual bool CommitSchemaNode(SchemaTreeNode& templateNode) = 0;
};

/// What a window that shows the tree hears of its changes. Every call comes after the change, except
/// OnNodeRemoving, which comes while the node and its subtree still exist.
class FugenschemataTreeView {
public:
    virtual ~FugenschemataTreeView() = default;
    virtual void OnNodeInserted(SchemaTreeNode& node) = 0;
    virtual void OnNodeRemoving(SchemaTreeNode& node) = 0;
    virtual void OnLabelChanged(SchemaTreeNode& node) = 0;
    virtual void OnExpandedChanged(SchemaTreeNode& node) = 0;
    virtual void OnSelectionMoved(SchemaTreeNode* selected) = 0;
    /// The node should be scrolled into view (its ancestors are expanded already).
    virtual void OnMadeVisible(SchemaTreeNode& node) = 0;
    /// The enabled state of an "Insert" entry changed.
    virtual void OnInsertStateChanged() = 0;
};

/// The editor's working copy of the fugue templates as a tree of records, with the selection, the
/// copied node and the structural edits of the editor's menus, keys and drops. Owns its nodes; observes
/// the host and the view.
///
/// Edits whose condition does not hold (wrong level selected, nothing copied, no sibling) do nothing.
/// Moves and drops re-create the nodes they move (deep copies with new ids) and delete the old ones.
class FugenschemataTree {
public:
    /// The menus whose "Insert" entry follows the copied node.
    enum InsertMenu { kRootMenu = 0, kTemplateMenu = 1, kSectionMenu = 2 };

    FugenschemataTree();
    ~FugenschemataTree();
    FugenschemataTree(const FugenschemataTree&) = delete;
    FugenschemataTree& operator=(const FugenschemataTree&) = delete;

    void SetHost(FugenschemataTreeHost* host) { host_ = host; }
    void SetView(FugenschemataTreeView* view) { view_ = view; }

    SchemaTreeNode* GetRoot() const { return root_.get(); }
    SchemaTreeNode* GetSelected() const { return selected_; }
    SchemaTreeNode* GetClipboardNode() const { return clipboard_; }
    bool IsInsertEnabled(InsertMenu menu) const { return insertEnabled_[menu]; }
    /// The node with this id; null when no node of the tree has it (0 included).
    SchemaTreeNode* FindNode(int id) const;

    // --- selection and display ----------------------------------------------------------------------
    /// Moves the selection to `node` (null: none) after the host agreed; the node's ancestors open.
    /// True when the node is selected afterwards.
    bool Select(SchemaTreeNode* node);
    /// Selects none and the same node again, so that the editor shows it afresh.
    void Reselect();
    /// Opens every ancestor of the node and has the view scroll to it.
    void MakeVisible(SchemaTreeNode& node);
    void SetExpanded(SchemaTreeNode& node, bool expanded);
    /// Sets a node's label (a template's label follows its name).
    void SetLabel(SchemaTreeNode& node, const std::string& label);

    // --- filling and reading back -------------------------------------------------------------------
    /// Makes the root when there is none, appends one template node per template of `list` with its
    /// sections and parts, selects a template whose name equals `selectName` and opens the root.
    void FillTree(const Formschemaliste& list, const std::string& selectName);
    /// Empties `list` and appends one template built from each template node, in tree order.
    void CollectSchemas(Formschemaliste& list);
    /// A new template from a template node: its head, and its parts with sections numbered in tree order
    /// (a section without parts leaves no trace). Adapts each part's record to the voice count. Every
    /// value is brought into the template's bounds, so no typed number can overflow what uses it.
    std::unique_ptr<Formschema> BuildSchema(SchemaTreeNode& templateNode);
    /// Deletes every node, the root included.
    void DeleteAll();

    // --- structural edits ---------------------------------------------------------------------------
    void NewSchema();
    void NewExposition();
    void NewDevelopment();
    void NewCoda();
    void NewSubject();
    void NewCanonInterlude();
    void NewSequenceInterlude();
    void NewFermataInterlude();
    void OnCopy();
    void PasteSchema();
    void PasteSection();
    void PastePart();
    /// Ctrl+V: the three pastes in turn (at most one acts).
    void Paste();
    /// Asks "Delete node?" and deletes the selected node (not the root) with its subtree on Yes.
    void DeleteNode();
    void MoveUp();
    void MoveDown();
    /// `dragged` dropped onto `target` (two different nodes of this tree).
    void OnDrop(SchemaTreeNode& target, SchemaTreeNode& dragged);

    /// A copy of `node` with a clone of its record and of its whole subtree, inserted below `parent`
    /// after the child `after` (null: as the last child). Returns the new node.
    SchemaTreeNode& CopyNode(SchemaTreeNode& parent, const SchemaTreeNode& node, SchemaTreeNode* after);
    /// Deletes the node with its subtree; a deleted copied node is forgotten and the "Insert" entries
    /// greyed; a deleted selection moves to the next sibling, else the previous one, else the parent.
    void RemoveNode(SchemaTreeNode& node);

private:
    SchemaTreeNode& EnsureRoot();
    SchemaTreeNode& Insert(SchemaTreeNode& parent, int index, std::unique_ptr<FormschemataNodeData> data,
                           std::string label, int image);
    /// A new section of `kind` as the last child of the selected template, after the host committed it.
    SchemaTreeNode* AddSection(int kind);
    /// The record as the last child of the selected section; null unless a section is selected.
    SchemaTreeNode* InsertPart(std::unique_ptr<FormteilData> record);
    /// InsertPart, then makes the new part visible.
    void InsertVisiblePart(std::unique_ptr<FormteilData> record);
    /// A new part of `kind` lasting one bar of the template, selected.
    void NewInterlude(int kind);
    /// The template above the selected section; null otherwise.
    const FormschemaData* TemplateOfSelectedSection() const;
    /// Makes `node` the selection without asking the host: made visible, then the view and the host told.
    void MoveSelection(SchemaTreeNode* node);
    void SetInsertStates(bool rootMenu, bool templateMenu, bool sectionMenu);
    void ForgetClipboardIn(const SchemaTreeNode& node);

    std::unique_ptr<SchemaTreeNode> root_;
    SchemaTreeNode* selected_ = nullptr;
    SchemaTreeNode* clipboard_ = nullptr;
    std::array<bool, 3> insertEnabled_{};
    int nextId_ = 1;
    FugenschemataTreeHost* host_ = nullptr;
    FugenschemataTreeView* view_ = nullptr;
};

/// The image of a node's record: 1 template, 2-4 section by kind, 5-8 part by kind; 0 without record.
int SchemaTreeImage(const FormschemataNodeData* data);
