// The template tree's nodes, selection, filling from a template list and building templates back.
#include "forms/editor/FugenschemataTree.h"

#include "forms/fugue/Formschema.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/app/StringTable.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps the template tree as owned nodes under one root and reports its changes to an optional
// view and an optional host. Filling turns each template into a head node, groups consecutive
// parts into section nodes and hangs the part records below them; collecting walks the same three
// levels to rebuild templates. Selection runs through two routes: an ordinary change asks the host
// first and can be refused, whereas removing the selected node moves on without asking. The
// selection and the clipboard are bare pointers into the tree, so removal must clear or move them
// before a node is destroyed.
constexpr int kRootLabelId = 33200;

} // namespace

// Images form consecutive blocks: 0 for no record, 1 for a template, 2 to 4 for sections and 5 to
// 8 for parts. Kinds are clamped so that they cannot run into a neighbouring block; part kind 9
// gives 5 + 3 = 8.
int SchemaTreeImage(const FormschemataNodeData* data) {
    if (const auto* section = dynamic_cast<const FormabschnittData*>(data); section != nullptr) {
        return 2 + std::clamp(section->kind, 0, 2);
    }
    if (const auto* part = dynamic_cast<const FormteilData*>(data); part != nullptr) {
        return 5 + std::clamp(part->kind, 0, 3);
    }
    return data != nullptr ? 1 : 0;
}

// --- SchemaTreeNode -------------------------------------------------------------------------------------

FormschemaData* SchemaTreeNode::AsTemplate() const {
    return dynamic_cast<FormschemaData*>(data_.get());
}

FormabschnittData* SchemaTreeNode::AsSection() const {
    return dynamic_cast<FormabschnittData*>(data_.get());
}

FormteilData* SchemaTreeNode::AsPart() const {
    return dynamic_cast<FormteilData*>(data_.get());
}

SchemaTreeNode* SchemaTreeNode::GetChild(int i) const {
    return i >= 0 && i < GetChildCount() ? children_[static_cast<std::size_t>(i)].get() : nullptr;
}

// A linear search on each call, since nodes do not store their position and insertions or removals
// would shift it. The root reports 0.
int SchemaTreeNode::GetIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    for (int i = 0; i < parent_->GetChildCount(); ++i) {
        if (parent_->GetChild(i) == this) {
            return i;
        }
    }
    return 0;
}

SchemaTreeNode* SchemaTreeNode::GetPreviousSibling() const {
    // For a first child this asks for index -1, which GetChild answers with null, so the ends need
    // no test of their own.
    return parent_ != nullptr ? parent_->GetChild(GetIndex() - 1) : nullptr;
}

SchemaTreeNode* SchemaTreeNode::GetNextSibling() const {
    return parent_ != nullptr ? parent_->GetChild(GetIndex() + 1) : nullptr;
}

bool SchemaTreeNode::Contains(const SchemaTreeNode* node) const {
    // Climbs from the candidate towards the root, so a node contains itself, and a null candidate
    // gives false.
    for (; node != nullptr; node = node->parent_) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

// --- FugenschemataTree: nodes and selection -------------------------------------------------------------

FugenschemataTree::FugenschemataTree() = default;

FugenschemataTree::~FugenschemataTree() = default;

SchemaTreeNode* FugenschemataTree::FindNode(int id) const {
    if (id == 0 || root_ == nullptr) {
        return nullptr;
    }
    // An explicit stack replaces recursion. The visiting order is irrelevant because ids come from
    // a running counter and are not shared between nodes.
    std::vector<SchemaTreeNode*> pending{root_.get()};
    while (!pending.empty()) {
        SchemaTreeNode* node = pending.back();
        pending.pop_back();
        if (node->id_ == id) {
            return node;
        }
        for (const auto& child : node->children_) {
            pending.push_back(child.get());
        }
    }
    return nullptr;
}

bool FugenschemataTree::Select(SchemaTreeNode* node) {
    if (node == selected_) {
        return true;
    }
    // The host is given the node being left, while it is still selected. If it refuses, nothing
    // has changed yet and the caller gets false.
    if (host_ != nullptr && !host_->OnSelectionChanging(selected_)) {
        return false;
    }
    MoveSelection(node);
    return true;
}

void FugenschemataTree::MoveSelection(SchemaTreeNode* node) {
    // The new selection is stored before anyone is notified, so callbacks already see it.
    // Ancestors are opened first, then the view follows, and the host comes last.
    selected_ = node;
    if (node != nullptr) {
        MakeVisible(*node);
    }
    if (view_ != nullptr) {
        view_->OnSelectionMoved(node);
    }
    if (host_ != nullptr) {
        host_->OnSelectionChanged(node);
    }
}

void FugenschemataTree::Reselect() {
    SchemaTreeNode* node = selected_;
    // Selecting the same node again would return early, so the selection goes through null to make
    // the host and view run their full sequence. If the host refuses to let go, the old selection
    // stays.
    if (Select(nullptr)) {
        Select(node);
    }
}

void FugenschemataTree::MakeVisible(SchemaTreeNode& node) {
    // Only the ancestors are opened; the node's own expanded state is left alone.
    for (SchemaTreeNode* above = node.parent_; above != nullptr; above = above->parent_) {
        SetExpanded(*above, true);
    }
    if (view_ != nullptr) {
        view_->OnMadeVisible(node);
    }
}

void FugenschemataTree::SetExpanded(SchemaTreeNode& node, bool expanded) {
    // Without a real change the view hears nothing, which spares it repeated notices when
    // MakeVisible walks ancestors that are already open.
    if (node.expanded_ == expanded) {
        return;
    }
    node.expanded_ = expanded;
    if (view_ != nullptr) {
        view_->OnExpandedChanged(node);
    }
}

void FugenschemataTree::SetLabel(SchemaTreeNode& node, const std::string& label) {
    node.label_ = label;
    if (view_ != nullptr) {
        view_->OnLabelChanged(node);
    }
}

SchemaTreeNode& FugenschemataTree::EnsureRoot() {
    if (root_ == nullptr) {
        root_.reset(new SchemaTreeNode(nextId_++, nullptr, LoadStringText(kRootLabelId), 0));
        if (view_ != nullptr) {
            view_->OnNodeInserted(*root_);
        }
    }
    return *root_;
}

SchemaTreeNode& FugenschemataTree::Insert(SchemaTreeNode& parent, int index,
                                          std::unique_ptr<FormschemataNodeData> data, std::string label,
                                          int image) {
    // The node is complete, with record, label and parent, before the view hears of it.
    std::unique_ptr<SchemaTreeNode> node(
        new SchemaTreeNode(nextId_++, std::move(data), std::move(label), image));
    node->parent_ = &parent;
    // Positions out of range are moved to the nearest end: with 3 children, 9 appends and -1 goes
    // to the front.
    index = std::clamp(index, 0, parent.GetChildCount());
    SchemaTreeNode& inserted = *node;
    parent.children_.insert(parent.children_.begin() + index, std::move(node));
    if (view_ != nullptr) {
        view_->OnNodeInserted(inserted);
    }
    return inserted;
}

SchemaTreeNode& FugenschemataTree::CopyNode(SchemaTreeNode& parent, const SchemaTreeNode& node,
                                            SchemaTreeNode* after) {
    // The copy follows the given sibling only if that node really is a child of this parent;
    // otherwise it goes to the end.
    const int index =
        after != nullptr && after->parent_ == &parent ? after->GetIndex() + 1 : parent.GetChildCount();
    SchemaTreeNode& copy = Insert(parent, index, node.data_ != nullptr ? node.data_->Clone() : nullptr,
                                  node.label_, node.image_);
    // The children are read by index: a node copied into its own subtree gains children while it is read.
    const int childCount = node.GetChildCount();
    for (int i = 0; i < childCount; ++i) {
        CopyNode(copy, *node.GetChild(i), nullptr);
    }
    return copy;
}

void FugenschemataTree::ForgetClipboardIn(const SchemaTreeNode& node) {
    // The clipboard refers to a live node and would dangle once its subtree is destroyed. With
    // nothing left to paste, the insert commands are switched off too.
    if (clipboard_ != nullptr && node.Contains(clipboard_)) {
        clipboard_ = nullptr;
        SetInsertStates(false, false, false);
    }
}

void FugenschemataTree::RemoveNode(SchemaTreeNode& node) {
    ForgetClipboardIn(node);
    const bool selectionGoes = node.Contains(selected_);
    SchemaTreeNode* next = nullptr;
    if (selectionGoes) {
        // The successor is chosen while the node is still linked, in the order next sibling,
        // previous sibling, parent. Removing the root leaves null.
        next = node.GetNextSibling();
        if (next == nullptr) {
            next = node.GetPreviousSibling();
        }
        if (next == nullptr) {
            next = node.parent_;
        }
        // The node's own record is gone with it: nothing is committed when it loses the selection.
        selected_ = nullptr;
    }
    if (view_ != nullptr) {
        // The view is told before the erase, while the node and its subtree can still be read.
        view_->OnNodeRemoving(node);
    }
    if (SchemaTreeNode* parent = node.parent_; parent != nullptr) {
        // The erase destroys the node with its whole subtree, so the reference must not be used
        // after this point.
        parent->children_.erase(parent->children_.begin() + node.GetIndex());
    } else {
        root_.reset();
    }
    if (selectionGoes) {
        MoveSelection(next);
    }
}

void FugenschemataTree::DeleteAll() {
    if (root_ != nullptr) {
        RemoveNode(*root_);
    }
}

void FugenschemataTree::SetInsertStates(bool rootMenu, bool templateMenu, bool sectionMenu) {
    insertEnabled_ = {rootMenu, templateMenu, sectionMenu};
    if (view_ != nullptr) {
        view_->OnInsertStateChanged();
    }
}

// --- filling and reading back ---------------------------------------------------------------------------

void FugenschemataTree::FillTree(const Formschemaliste& list, const std::string& selectName) {
    // Existing templates are kept and the list is appended behind them; call DeleteAll first for a
    // fresh tree.
    SchemaTreeNode& root = EnsureRoot();
    for (int t = 0; t < list.GetSize(); ++t) {
        const Formschema& schema = *list.GetAt(t);
        auto head = std::make_unique<FormschemaData>(schema);
        // The label is read before the record is moved into the node, because the local pointer is
        // empty afterwards.
        std::string label = head->GetLabel();
        SchemaTreeNode& templateNode =
            Insert(root, root.GetChildCount(), std::move(head), std::move(label), 1);
        SchemaTreeNode* section = nullptr;
        int sectionNumber = -1;
        for (int p = 0; p < schema.GetCount(); ++p) {
            const Formteil& part = *schema.GetAt(p);
            // Only neighbouring parts share a section. Section numbers 0, 0, 1, 0 give three
            // section nodes, and BuildSchema would number them 0, 0, 1, 2.
            if (section == nullptr || part.abschnitt != sectionNumber) {
                auto sectionData = std::make_unique<FormabschnittData>(part.abschnittstyp);
                const int image = SchemaTreeImage(sectionData.get());
                std::string sectionLabel = sectionData->GetLabel();
                section = &Insert(templateNode, templateNode.GetChildCount(), std::move(sectionData),
                                  std::move(sectionLabel), image);
                sectionNumber = part.abschnitt;
            }
            auto partData = std::make_unique<FormteilData>(part);
            const int image = SchemaTreeImage(partData.get());
            std::string partLabel = partData->GetLabel();
            Insert(*section, section->GetChildCount(), std::move(partData), std::move(partLabel), image);
        }
        // Selected once its parts are in, so that the editor shows the whole template at once.
        if (templateNode.GetLabel() == selectName) {
            // The host may refuse this. If several templates carry the name, each match is tried
            // in turn.
            Select(&templateNode);
        }
    }
    SetExpanded(root, true);
}

std::unique_ptr<Formschema> FugenschemataTree::BuildSchema(SchemaTreeNode& templateNode) {
    const FormschemaData* head = templateNode.AsTemplate();
    if (head == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Formschema> schema = head->ToFormschema();
    for (int s = 0; s < templateNode.GetChildCount(); ++s) {
        const SchemaTreeNode& section = *templateNode.GetChild(s);
        const FormabschnittData* sectionData = section.AsSection();
        for (int p = 0; p < section.GetChildCount(); ++p) {
            SchemaTreeNode& partNode = *section.GetChild(p);
            FormteilData* partData = partNode.AsPart();
            if (sectionData == nullptr || partData == nullptr) {
                continue;
            }
            // This changes the record in the tree, not a copy, so building a template also adjusts
            // its parts to the current voice count.
            partData->AdaptToVoices(head->AnzahlStimmen);
            std::unique_ptr<Formteil> part = partData->ToFormteil();
            // The number is the section's position among its siblings. A section without parts
            // leaves no trace except a gap in the numbering.
            part->abschnitt = s;
            part->abschnittstyp = sectionData->kind;
            // The id leads from a built part back to its tree node through FindNode.
            part->editorNode = partNode.GetId();
            schema->Add(std::move(part));
        }
    }
    schema->Bound();
    return schema;
}

void FugenschemataTree::CollectSchemas(Formschemaliste& list) {
    // The list is emptied even when there is no tree, so old templates never survive a collect.
    list.DeleteAll();
    if (root_ == nullptr) {
        return;
    }
    for (int t = 0; t < root_->GetChildCount(); ++t) {
        // Children of the root without a template record yield null and are skipped.
        if (std::unique_ptr<Formschema> schema = BuildSchema(*root_->GetChild(t)); schema != nullptr) {
            list.Add(std::move(schema));
        }
    }
}
