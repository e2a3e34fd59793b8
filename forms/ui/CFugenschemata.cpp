// The fugue template editor: its controls, the pages of the selected node, committing them, the
// schema graphic beside it and OK.
#include "forms/ui/CFugenschemata.h"

#include "forms/fugue/Formschema.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CFormschema.h"
#include "forms/ui/FormteilPages.h"
#include "forms/ui/FugenschemataTreeCtrl.h"
#include "model/app/MessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs the editor around one rule: a node's record changes only through CommitNode, which reads
// the property page, and ShowProperties then loads a page from a record. Selection changes, the
// Accept button and OK all pass through this pair, so a page has to be loaded from a node before
// it is committed to that node. The tree holds the working copy; OnInitDialog fills it from the
// caller's list, and accept collects it back as the last step before closing. Each ShowProperties
// also rebuilds the graphic from the tree, and a click in the graphic comes back as a selection.
constexpr int kAcceptChangesId = 33201;
constexpr int kNeedOneTemplateId = 33202;
constexpr int kVoicesReducedId = 33212;

/// The template node of a node: itself, its parent or its grandparent; null for the root or none.
SchemaTreeNode* TemplateNodeOf(SchemaTreeNode* node) {
    // A part reaches its template in two steps, part to section to template, while a template is
    // returned at once. The walk ends with null when it passes a node without a parent.
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetLevel() == FormschemaData::kLevel) {
            return node;
        }
    }
    return nullptr;
}

// An ampersand in the text marks the shortcut letter, as in "&Import".
QPushButton* Button(QWidget* parent, int id, const char* text) {
    return WithId(new QPushButton(QString::fromUtf8(text), parent), id);
}

} // namespace

// The order matters: BuildControls creates the tree that SetHost is then called on.
// SetFileDialogs(nullptr) installs the platform's dialogs, so import and export have a dialog
// object from the start.
CFugenschemata::CFugenschemata(QWidget* parent)
    : HelpDialog(kDialogId, parent), platformDialogs_(nullptr), fileDialogs_(nullptr) {
    setWindowTitle(QStringLiteral("Edit fugue template"));
    BuildControls();
    tree_->GetTree().SetHost(this);
    graphic_ = new CFugenSchemaGrafik(this, this);
    SetFileDialogs(nullptr);
}

// The tree control is a child widget and is destroyed by the QWidget base, after this class's own
// part is gone. Without the detaching, a late call from the tree would reach a host that no longer
// exists.
CFugenschemata::~CFugenschemata() {
    tree_->GetTree().SetHost(nullptr);
}

void CFugenschemata::BuildControls() {
    tree_ = new FugenschemataTreeCtrl(this);
    properties_ = WithId(new QGroupBox(QStringLiteral("Properties"), this), 357);
    templatePage_ = new CFormschema(properties_);
    subjectPage_ = new CFormteilThema(properties_);
    canonPage_ = new CFormteilKanon(properties_);
    sequencePage_ = new CFormteilSequenz(properties_);
    fermataPage_ = new CFormteilFermate(properties_);
    acceptButton_ = Button(this, kIdAccept, "Accept");
    // The pages share one place of the size of the largest, so that switching them moves nothing.
    pageStack_ = new QStackedWidget(properties_);
    // The blank widget must stay at index 0: ShowProperties selects that index for nodes without a
    // page, and GetShownPage reads it as "no page".
    pageStack_->addWidget(new QWidget(pageStack_));
    // The element type is spelled out because the pages are of different classes, so a plain
    // braced list would not deduce one.
    for (QWidget* page : std::initializer_list<QWidget*>{templatePage_, subjectPage_, canonPage_,
                                                         sequencePage_, fermataPage_}) {
        pageStack_->addWidget(page);
    }
    auto* pages = new QVBoxLayout(properties_);
    pages->addWidget(pageStack_, 1);
    auto* acceptRow = new QHBoxLayout;
    acceptRow->addStretch(1);
    acceptRow->addWidget(acceptButton_);
    pages->addLayout(acceptRow);
    // Accept is hidden for nodes without a page; keeping its size reserved stops the pages above
    // from growing and shrinking with it.
    QSizePolicy keepPlace = acceptButton_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    acceptButton_->setSizePolicy(keepPlace);
    acceptButton_->hide();

    auto* ok = Button(this, kIdOkButton, "OK");
    ok->setDefault(true);
    auto* cancel = Button(this, kIdCancelButton, "Cancel");
    auto* import = Button(this, 57672, "&Import");
    auto* exportButton = Button(this, 57673, "&Export");
    auto* standard = Button(this, 101, "&Standard");
    auto* help = Button(this, kIdHelpButton, "&Help");
    graphicToggle_ = Button(this, kIdGraphic, "Graphic");
    graphicToggle_->setCheckable(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, import, exportButton, standard, graphicToggle_, help}) {
        buttons->addWidget(button);
    }
    // The second index counts the first gap: after this call the column is OK, Cancel, gap,
    // Import, Export, Standard, so inserting at 6 puts the next gap just before Graphic.
    buttons->insertSpacing(2, 12);
    buttons->insertSpacing(6, 12);
    buttons->addStretch(1);

    auto* texts = new QVBoxLayout;
    for (const char* text :
         {"The tree shows all fugue templates. Structure: Fugue scheme (e.g. Standardfuge) - Chapter (e.g. "
          "Exposition) - Part (e.g. Subject).",
          "Click on a node to edit its properties. By using context menu or drag & drop you can edit or "
          "create "
          "schemes."}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(tree_, 0, 0);
    grid->addWidget(properties_, 0, 1);
    grid->addLayout(buttons, 0, 2);
    grid->addLayout(texts, 1, 0, 1, 2);
    tree_->setMinimumWidth(300);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    // 544 x 413 dialog units.
    resize(820, 670);

    connect(ok, &QPushButton::clicked, this, &CFugenschemata::accept);
    // Cancel goes straight to reject with no commit, so entries still on the page are dropped
    // without a question.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(import, &QPushButton::clicked, this, &CFugenschemata::OnImport);
    connect(exportButton, &QPushButton::clicked, this, &CFugenschemata::OnExport);
    connect(standard, &QPushButton::clicked, this, &CFugenschemata::OnStandard);
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(acceptButton_, &QPushButton::clicked, this, &CFugenschemata::OnAccept);
    connect(graphicToggle_, &QPushButton::clicked, this, &CFugenschemata::OnGraphic);
}

// CommitNode and ShowProperties both choose the page here, so a part is saved from the same page
// it was loaded into. A kind without a case of its own uses the subject page.
FormteilPage& CFugenschemata::GetPartPage(int kind) const {
    switch (kind) {
    case Formteil::kKanon:
        return *canonPage_;
    case Formteil::kSequenz:
        return *sequencePage_;
    case Formteil::kFermate:
        return *fermataPage_;
    default:
        return *subjectPage_;
    }
}

QWidget* CFugenschemata::GetShownPage() const {
    return pageStack_->currentIndex() > 0 ? pageStack_->currentWidget() : nullptr;
}

void CFugenschemata::OnInitDialog() {
    // The dialog has its place once it is shown: the graphic is moved beside it then.
    QTimer::singleShot(0, this, [this] { graphic_->PlaceWindow(frameGeometry()); });
    if (schemaList != nullptr) {
        FillTree(*schemaList);
    }
    // Read after the fill, since the tree may have a selection by then; its page is loaded here
    // before the user can edit anything.
    SchemaTreeNode* selected = tree_->GetTree().GetSelected();
    if (selected != nullptr) {
        ShowProperties(selected);
    }
    // If a node below the root is already selected, the graphic opens at once and the automatic
    // opening is spent. Otherwise it stays hidden and OnSelectionChanged opens it at the first
    // such selection.
    const bool shown = selected != nullptr && selected != tree_->GetTree().GetRoot();
    autoOpenGraphic_ = !shown;
    graphicToggle_->setChecked(shown);
    ShowGraphic(shown);
}

// --- the tree's host -------------------------------------------------------------------------------------

bool CFugenschemata::OnSelectionChanging(SchemaTreeNode* selected) {
    // The page still shows the node being left, so its entries are committed now. The result is
    // false only when the user answers Cancel; No drops the entries and lets the change go on.
    return selected == nullptr || CommitNode(*selected, true);
}

void CFugenschemata::OnSelectionChanged(SchemaTreeNode* selected) {
    ShowProperties(selected);
    // The flag is cleared only when the graphic is opened here. setChecked emits no clicked
    // signal, so OnGraphic does not run and ShowGraphic has to be called as well.
    if (autoOpenGraphic_ && selected != nullptr && selected != tree_->GetTree().GetRoot() &&
        !graphicToggle_->isChecked()) {
        graphicToggle_->setChecked(true);
        ShowGraphic(true);
        autoOpenGraphic_ = false;
    }
}

// CommitNode reads the template page whatever it was loaded from, so that page must be showing
// this template. Reloading afterwards brings page and graphic in line with the record, also after
// a No.
bool CFugenschemata::CommitSchemaNode(SchemaTreeNode& templateNode) {
    if (!CommitNode(templateNode, true)) {
        return false;
    }
    ShowProperties(&templateNode);
    return true;
}

// --- pages -----------------------------------------------------------------------------------------------

bool CFugenschemata::CommitNode(SchemaTreeNode& node, bool ask) {
    // Yes is the starting value, so a path that asks nothing saves. No leaves the record alone but
    // still returns true; only Cancel returns false.
    int answer = kIdYes;
    if (FormschemaData* head = node.AsTemplate(); head != nullptr) {
        FormschemaData record = *head;
        templatePage_->SaveTo(record);
        if (record.Equals(*head)) {
            return true;
        }
        // Lowering the voice count of a template that has children is asked about even when `ask`
        // is false: going from 4 to 3 voices asks on Accept too, while 3 to 4 does not. This
        // question replaces the general one, so there is never more than one.
        if (node.GetChildCount() > 0 && record.AnzahlStimmen < head->AnzahlStimmen) {
            answer = ShowMessageBoxId(kVoicesReducedId, kMbYesNoCancel | kMbIconQuestion, 0);
        } else if (ask) {
            answer = ShowMessageBoxId(kAcceptChangesId, kMbYesNoCancel | kMbIconQuestion, 0);
        }
        if (answer == kIdYes) {
            *head = record;
            // The tree label repeats the template's name, and accept takes schemaName from that
            // label, so both must change together.
            tree_->GetTree().SetLabel(node, record.Bezeichnung);
        }
    } else if (FormteilData* part = node.AsPart(); part != nullptr) {
        // The page writes only what it shows: the record starts as the node's, so that fields the page
        // does not show never count as a change.
        FormteilData record = *part;
        GetPartPage(part->kind).SaveTo(record);
        if (ask && !record.Equals(*part)) {
            answer = ShowMessageBoxId(kAcceptChangesId, kMbYesNoCancel | kMbIconQuestion, 0);
        }
        if (answer == kIdYes) {
            *part = record;
        }
    }
    return answer != kIdCancel;
}

void CFugenschemata::ShowProperties(SchemaTreeNode* node) {
    // Starting from the blank page covers null, the root and sections, which match neither branch
    // below.
    pageStack_->setCurrentIndex(0);
    bool withAccept = false;
    if (node != nullptr) {
        if (const FormschemaData* head = node->AsTemplate(); head != nullptr) {
            templatePage_->LoadFrom(*head);
            pageStack_->setCurrentWidget(templatePage_);
            withAccept = true;
        } else if (FormteilData* part = node->AsPart(); part != nullptr) {
            const SchemaTreeNode* templateNode = TemplateNodeOf(node);
            FormteilPage& page = GetPartPage(part->kind);
            if (templateNode != nullptr) {
                const FormschemaData& owner = *templateNode->AsTemplate();
                // This changes the node's own record, not a copy, and does so before the page is
                // loaded. CommitNode later compares with the adapted record, so the adaptation
                // itself does not count as an edit by the user.
                part->AdaptToVoices(owner.AnzahlStimmen);
                // Set before LoadFrom, so that the page has the owning template's time signature
                // when it takes in the part.
                page.timeSignature = owner.GetTaktart();
            }
            page.LoadFrom(*part);
            pageStack_->setCurrentWidget(&page);
            withAccept = true;
        }
    }
    acceptButton_->setVisible(withAccept);
    UpdateGraphic(node);
    update();
}

void CFugenschemata::SelectNode(SchemaTreeNode* node) {
    if (node != nullptr) {
        tree_->GetTree().Select(node);
    }
}

void CFugenschemata::FillTree(const Formschemaliste& list) {
    // schemaName goes along at its current value. Within this class only accept changes it, so an
    // import or a restore passes the name the dialog was opened with.
    tree_->GetTree().FillTree(list, schemaName);
}

void CFugenschemata::CollectSchemas(Formschemaliste& list) {
    tree_->GetTree().CollectSchemas(list);
}

std::unique_ptr<Formschema> CFugenschemata::BuildSchema(SchemaTreeNode& templateNode) {
    return tree_->GetTree().BuildSchema(templateNode);
}

// --- graphic ---------------------------------------------------------------------------------------------

void CFugenschemata::UpdateGraphic(SchemaTreeNode* node) {
    // Stays null for the root or no node, and the graphic is then handed no schema. Otherwise a
    // new one is built from the tree each time, with its positions computed before ownership
    // passes to the graphic.
    std::unique_ptr<Formschema> schema;
    if (SchemaTreeNode* templateNode = TemplateNodeOf(node); templateNode != nullptr) {
        schema = BuildSchema(*templateNode);
        schema->ComputePositions();
    }
    graphic_->SetFormschema(std::move(schema), node != nullptr ? node->GetId() : 0, -1);
}

void CFugenschemata::ShowGraphic(bool show) {
    graphic_->setVisible(show);
}

void CFugenschemata::OnGraphic() {
    // The button is checkable and Qt flips it before emitting clicked, so its state is already the
    // wanted one.
    ShowGraphic(graphicToggle_->isChecked());
}

void CFugenschemata::OnSchemaBlockClicked(int node, int rowVoice, int start16) {
    (void)rowVoice;
    (void)start16;
    // The graphic knows a node only by its id, so the node is looked up again; an id the tree no
    // longer has is ignored.
    SchemaTreeNode* found = tree_->GetTree().FindNode(node);
    if (found == nullptr) {
        return;
    }
    SelectNode(found);
    // The click landed in the graphic's window, so the dialog is brought forward and the tree gets
    // the keyboard.
    activateWindow();
    tree_->setFocus(Qt::MouseFocusReason);
}

void CFugenschemata::OnSchemaGraphicClosed() {
    // Only the toggle is released, as the graphic is closed already; setChecked does not trigger
    // OnGraphic.
    graphicToggle_->setChecked(false);
}

// --- Accept and OK ---------------------------------------------------------------------------------------

void CFugenschemata::OnAccept() {
    if (SchemaTreeNode* selected = tree_->GetTree().GetSelected(); selected != nullptr) {
        // The result is not needed: after a No or Cancel to the voice question the record is
        // unchanged, and the reload below puts its values back on the page.
        CommitNode(*selected, false);
        ShowProperties(selected);
    }
}

void CFugenschemata::accept() {
    FugenschemataTree& tree = tree_->GetTree();
    SchemaTreeNode* selected = tree.GetSelected();
    // Committed before the name is read and the tree collected, because both must include the last
    // entries. Cancel keeps the dialog open.
    if (selected != nullptr && !CommitNode(*selected, true)) {
        return;
    }
    const SchemaTreeNode* templateNode = TemplateNodeOf(selected);
    schemaName = templateNode != nullptr ? templateNode->GetLabel() : std::string();
    // Checked before the caller's list is touched: a refused OK leaves it as it was for a Cancel.
    if (tree.GetRoot() == nullptr || tree.GetRoot()->GetChildCount() == 0) {
        ShowMessageBoxId(kNeedOneTemplateId, kMbOk | kMbIconExclamation, 0);
        return;
    }
    if (schemaList != nullptr) {
        CollectSchemas(*schemaList);
    }
    HelpDialog::accept();
}

bool EditFugueTemplates(Formschemaliste& list, std::string& name, QWidget* parent) {
    CFugenschemata editor(parent);
    editor.schemaList = &list;
    editor.schemaName = name;
    if (editor.exec() != QDialog::Accepted) {
        return false;
    }
    // Written only after OK, so a cancelled run leaves the caller's name as it was.
    name = editor.schemaName;
    return true;
}
