// The structural edits of the template tree: new templates, sections and parts, copy and paste,
// delete, moves and drops.
#include "forms/editor/FugenschemataTree.h"
#include "forms/fugue/Formteil.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"

#include <utility>

namespace {

// Each command starts from the current selection, checks its level and returns without change when
// the level does not fit. New nodes are built from fresh records and go in through Insert, while
// pastes, moves and drops clone an existing subtree with CopyNode and moves and drops then delete
// the original with RemoveNode. Because InsertPart also reads the selection, a command that fills
// a new section must select that section before adding parts. The selection can be refused by the
// host, so code after Select cannot assume that it moved.
constexpr int kCopyFromId = 33198;
constexpr int kDeleteNodeQuestionId = 33199;

/// Half a 4/4 bar, the length of a new development's fragment before it is carried to the template's metre.
constexpr int kDevelopmentFragment16 = 8;

// A negative `intervall` leaves the record's own default in place. Each voice in `active` is used
// as an index into StimmeAktiv without a check, so callers must pass valid indices.
std::unique_ptr<FormteilData> NewSubjectRecord(int voice, int comes, int intervall,
                                               std::initializer_list<int> active) {
    auto record = std::make_unique<FormteilData>(Formteil::kThema);
    record->Themastimme = voice;
    record->Comes = comes;
    if (intervall >= 0) {
        record->Intervall = intervall;
    }
    for (const int v : active) {
        record->StimmeAktiv[static_cast<std::size_t>(v)] = 1;
    }
    return record;
}

/// The voices 0 to n - 1 active, the others as they were.
void ActivateVoices(FormteilData& record, int voiceCount) {
    // The second bound ignores voices beyond the array; a count of zero or less activates none.
    for (int v = 0; v < voiceCount && v < static_cast<int>(record.StimmeAktiv.size()); ++v) {
        record.StimmeAktiv[static_cast<std::size_t>(v)] = 1;
    }
}

} // namespace

SchemaTreeNode* FugenschemataTree::AddSection(int kind) {
    SchemaTreeNode* templateNode = selected_;
    if (templateNode == nullptr || templateNode->GetLevel() != FormschemaData::kLevel) {
        return nullptr;
    }
    // The host commits the template's page before anything is inserted, so the callers read the
    // voice count and metre after that commit. A false return leaves the tree as it was.
    if (host_ != nullptr && !host_->CommitSchemaNode(*templateNode)) {
        return nullptr;
    }
    auto data = std::make_unique<FormabschnittData>(kind);
    // Image and label are read before the record is moved into Insert, because `data` is null
    // afterwards.
    const int image = SchemaTreeImage(data.get());
    std::string label = data->GetLabel();
    return &Insert(*templateNode, templateNode->GetChildCount(), std::move(data), std::move(label), image);
}

// When no section is selected, the record is destroyed with the parameter and the caller gets
// null.
SchemaTreeNode* FugenschemataTree::InsertPart(std::unique_ptr<FormteilData> record) {
    SchemaTreeNode* section = selected_;
    if (section == nullptr || section->GetLevel() != FormabschnittData::kLevel) {
        return nullptr;
    }
    const int image = SchemaTreeImage(record.get());
    std::string label = record->GetLabel();
    return &Insert(*section, section->GetChildCount(), std::move(record), std::move(label), image);
}

// The section stays selected, which lets the callers add several parts in a row. Selecting the new
// part instead would make the next InsertPart return null.
void FugenschemataTree::InsertVisiblePart(std::unique_ptr<FormteilData> record) {
    if (SchemaTreeNode* part = InsertPart(std::move(record)); part != nullptr) {
        MakeVisible(*part);
    }
}

const FormschemaData* FugenschemataTree::TemplateOfSelectedSection() const {
    if (selected_ == nullptr || selected_->GetLevel() != FormabschnittData::kLevel) {
        return nullptr;
    }
    return selected_->GetParent() != nullptr ? selected_->GetParent()->AsTemplate() : nullptr;
}

void FugenschemataTree::NewSchema() {
    if (root_ == nullptr || selected_ != root_.get()) {
        return;
    }
    auto data = std::make_unique<FormschemaData>();
    std::string label = data->GetLabel();
    SchemaTreeNode& node = Insert(*root_, root_->GetChildCount(), std::move(data), std::move(label), 1);
    Select(&node);
}

void FugenschemataTree::NewExposition() {
    SchemaTreeNode* section = AddSection(Formteil::kExposition);
    if (section == nullptr) {
        return;
    }
    Select(section);
    // The parent is certainly a template, since AddSection inserts only below a node of that
    // level.
    const int n = section->GetParent()->AsTemplate()->AnzahlStimmen;
    InsertVisiblePart(NewSubjectRecord(1, 0, -1, {1}));
    InsertVisiblePart(NewSubjectRecord(0, 1, 7, {0, 1}));
    // The entries alternate Comes 0 and 1, and each adds its voice to those already active. With n
    // = 4 the voices enter as 1, 0, 3, 2, and the last record has 0 to 3 active. With n = 3 only
    // voice 2 follows the first pair; with n = 5 voices 4 and 3 follow and voice 2 gets no entry.
    if (n >= 3) {
        InsertVisiblePart(NewSubjectRecord(n - 1, 0, -1, {0, 1, n - 1}));
    }
    if (n >= 4) {
        InsertVisiblePart(NewSubjectRecord(n - 2, 1, 7, {0, 1, n - 2, n - 1}));
    }
    // The section was selected while still empty, so it is shown again now that it has its parts.
    Reselect();
}

void FugenschemataTree::NewDevelopment() {
    SchemaTreeNode* section = AddSection(Formteil::kDurchfuehrung);
    if (section == nullptr) {
        return;
    }
    Select(section);
    const FormschemaData& head = *section->GetParent()->AsTemplate();
    auto record = std::make_unique<FormteilData>(Formteil::kSequenz);
    record->Startstufe = 5;
    record->Richtung = 1;
    record->AnzahlEinsaetze = 4;
    ActivateVoices(*record, head.AnzahlStimmen);
    const Taktart metre = head.GetTaktart();
    // The duration is stored negated, unlike the positive bar lengths that NewCoda and
    // NewInterlude store.
    record->Dauer = -metre.ScaleLength(kDevelopmentFragment16, Taktart{4, 4}, metre.GetBeatLength16());
    InsertVisiblePart(std::move(record));
    Reselect();
}

void FugenschemataTree::NewCoda() {
    SchemaTreeNode* section = AddSection(Formteil::kCoda);
    if (section == nullptr) {
        return;
    }
    Select(section);
    const FormschemaData& head = *section->GetParent()->AsTemplate();
    auto subject = std::make_unique<FormteilData>(Formteil::kThema);
    ActivateVoices(*subject, head.AnzahlStimmen);
    InsertVisiblePart(std::move(subject));
    auto fermata = std::make_unique<FormteilData>(Formteil::kFermate);
    fermata->Dauer = head.GetTaktart().GetBarLength16();
    InsertVisiblePart(std::move(fermata));
    Reselect();
}

void FugenschemataTree::NewSubject() {
    if (SchemaTreeNode* part = InsertPart(std::make_unique<FormteilData>(Formteil::kThema));
        part != nullptr) {
        Select(part);
    }
}

void FugenschemataTree::NewInterlude(int kind) {
    const FormschemaData* head = TemplateOfSelectedSection();
    if (head == nullptr) {
        return;
    }
    auto record = std::make_unique<FormteilData>(kind);
    record->Dauer = head->GetTaktart().GetBarLength16();
    if (SchemaTreeNode* part = InsertPart(std::move(record)); part != nullptr) {
        Select(part);
    }
}

void FugenschemataTree::NewCanonInterlude() {
    NewInterlude(Formteil::kKanon);
}

void FugenschemataTree::NewSequenceInterlude() {
    NewInterlude(Formteil::kSequenz);
}

void FugenschemataTree::NewFermataInterlude() {
    NewInterlude(Formteil::kFermate);
}

void FugenschemataTree::OnCopy() {
    if (selected_ != nullptr && selected_ != root_.get()) {
        // This keeps a pointer to the live node, not a snapshot, so edits made to the node after
        // copying appear in what is pasted. With the root or nothing selected, the earlier copied
        // node stays.
        clipboard_ = selected_;
    }
    // -1 matches no level and so disables all three entries. A copied node enables the menu one
    // level above it: a copied section, for example, enables only the template menu's entry.
    const int level = clipboard_ != nullptr ? clipboard_->GetLevel() : -1;
    SetInsertStates(level == FormschemaData::kLevel, level == FormabschnittData::kLevel,
                    level == FormteilData::kLevel);
}

void FugenschemataTree::PasteSchema() {
    if (root_ == nullptr || selected_ != root_.get() || clipboard_ == nullptr ||
        clipboard_->GetLevel() != FormschemaData::kLevel) {
        return;
    }
    SchemaTreeNode& copy = CopyNode(*root_, *clipboard_, nullptr);
    FormschemaData& head = *copy.AsTemplate();
    // CopyNode cloned the record, so the prefix changes only the copy's name. The node stores its
    // label separately, hence the SetLabel call.
    head.Bezeichnung = LoadStringText(kCopyFromId) + head.Bezeichnung;
    SetLabel(copy, head.Bezeichnung);
    Select(&copy);
}

void FugenschemataTree::PasteSection() {
    if (selected_ == nullptr || selected_->GetLevel() != FormschemaData::kLevel || clipboard_ == nullptr ||
        clipboard_->GetLevel() != FormabschnittData::kLevel) {
        return;
    }
    Select(&CopyNode(*selected_, *clipboard_, nullptr));
}

void FugenschemataTree::PastePart() {
    if (selected_ == nullptr || selected_->GetLevel() != FormabschnittData::kLevel || clipboard_ == nullptr ||
        clipboard_->GetLevel() != FormteilData::kLevel) {
        return;
    }
    Select(&CopyNode(*selected_, *clipboard_, nullptr));
}

void FugenschemataTree::Paste() {
    // The selection is read anew by each: only the one whose condition holds acts, and after it the
    // selection is the pasted node, where the next two conditions fail.
    const SchemaTreeNode* before = selected_;
    PasteSchema();
    // An unchanged selection can also mean that the host refused to select the pasted node. The
    // remaining pastes then still do nothing, because each needs a different level selected.
    if (selected_ == before) {
        PasteSection();
    }
    if (selected_ == before) {
        PastePart();
    }
}

void FugenschemataTree::DeleteNode() {
    if (selected_ == nullptr || selected_ == root_.get()) {
        return;
    }
    if (ShowMessageBoxId(kDeleteNodeQuestionId, kMbYesNo | kMbIconQuestion, 0) == kIdYes) {
        RemoveNode(*selected_);
    }
}

void FugenschemataTree::MoveUp() {
    SchemaTreeNode* s = selected_;
    if (s == nullptr || s->GetParent() == nullptr) {
        return;
    }
    SchemaTreeNode* previous = s->GetPreviousSibling();
    if (previous == nullptr) {
        return;
    }
    // The neighbour is re-created behind the selected node, which itself keeps its id. With A B C
    // and C selected, the list becomes A B C B' and then A C B'.
    CopyNode(*s->GetParent(), *previous, s);
    RemoveNode(*previous);
    Reselect();
}

void FugenschemataTree::MoveDown() {
    SchemaTreeNode* s = selected_;
    if (s == nullptr || s->GetParent() == nullptr) {
        return;
    }
    SchemaTreeNode* next = s->GetNextSibling();
    if (next == nullptr) {
        return;
    }
    // Here the selected node itself is re-created and gets a new id. With A B C and A selected,
    // the list becomes A B A' C and then B A' C. Selecting the copy before the removal keeps
    // RemoveNode from passing the selection to the next sibling.
    SchemaTreeNode& copy = CopyNode(*s->GetParent(), *s, next);
    Select(&copy);
    RemoveNode(*s);
    Reselect();
}

void FugenschemataTree::OnDrop(SchemaTreeNode& target, SchemaTreeNode& dragged) {
    // A node dropped into its own subtree would be deleted together with its target, so that drop
    // is ignored.
    if (&target == &dragged || dragged.Contains(&target)) {
        return;
    }
    const int targetLevel = target.GetLevel();
    const int draggedLevel = dragged.GetLevel();
    if (draggedLevel == targetLevel && target.GetParent() != nullptr) {
        SchemaTreeNode& copy = CopyNode(*target.GetParent(), dragged, &target);
        // Only the copy may move up: with the selection refused it stays after the target.
        if (Select(&copy)) {
            // MoveUp swaps the copy with the target by re-creating the target, so `target` must
            // not be used after this call. Dropping D on B in A B C D gives A B D' C D, then A D'
            // B' C D, and finally A D' B' C.
            MoveUp();
        }
        RemoveNode(dragged);
        Reselect();
    } else if (draggedLevel == targetLevel + 1) {
        // A node dropped on a possible parent becomes its last child, even if it was already a
        // child there.
        SchemaTreeNode& copy = CopyNode(target, dragged, nullptr);
        Select(&copy);
        RemoveNode(dragged);
        Reselect();
    }
}
