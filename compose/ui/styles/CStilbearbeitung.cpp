// The style management window: its list, its buttons and the commands that add, change, remove and
// train styles.
#include "compose/ui/styles/CStilbearbeitung.h"

#include "compose/training/StilTraining.h"
#include "compose/ui/styles/CStilaenderung.h"
#include "compose/ui/styles/DialogParts.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "document/CVarnelDoc.h"
#include "document/SettingsChange.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/options/StyleNames.h"
#include "styles/Stilliste.h"
#include "styles/StyleChange.h"
#include "styles/StyleNameHold.h"

#include <QEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int kTitleId = 32972;
constexpr int kDeleteQuestionId = 32921;
constexpr int kIdClose = 1;

} // namespace

CStilbearbeitung::CStilbearbeitung(const StyleWindowServices& services)
    : HelpDialog(kDialogId, nullptr), services_(services), list_(WithId(new QListWidget(this), kIdList)),
      copy_(MakeIdButton("&Copy", kIdCopy, this)), modify_(MakeIdButton("&Modify", kIdModify, this)),
      delete_(MakeIdButton("&Delete", kIdDelete, this)), train_(MakeIdButton("&Train", kIdTrain, this)),
      export_(MakeIdButton("E&xport", kIdExport, this)), info_(MakeIdButton("In&fo", kIdInfo, this)) {
    setWindowTitle(QString::fromUtf8(LoadStringText(kTitleId)));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(260, 240);
    QPushButton* add = MakeIdButton("&New", kIdNew, this);
    QPushButton* import = MakeIdButton("&Import", kIdImport, this);
    QPushButton* close = MakeIdButton("Close", kIdClose, this);
    QPushButton* help = MakeIdButton("&Help", kIdHelpButton, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 12, 1);
    int row = 0;
    for (QPushButton* button : {copy_, modify_, delete_, train_, export_, info_}) {
        button->setEnabled(false);
        layout->addWidget(button, row++, 1);
    }
    layout->setRowMinimumHeight(row++, 12);
    for (QPushButton* button : {add, import}) {
        layout->addWidget(button, row++, 1);
    }
    layout->setRowStretch(row++, 1);
    layout->addWidget(close, row++, 1);
    layout->addWidget(help, row++, 1);

    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeStilliste(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        const int index = SelectedIndex();
        if (modify_->isEnabled() && index >= 0 &&
            !services_.catalogue.GetAt(index).trainingScores.IsEmpty()) {
            OnModify();
        }
    });
    connect(copy_, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(modify_, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(train_, &QPushButton::clicked, this, [this] { OnTrainieren(); });
    connect(export_, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(info_, &QPushButton::clicked, this, [this] { OnInfo(); });
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(import, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    MirrorCatalogue();
}

StyleButtonStates CStilbearbeitung::ShownStates() const {
    return {copy_->isEnabled(),  modify_->isEnabled(), delete_->isEnabled(),
            train_->isEnabled(), export_->isEnabled(), info_->isEnabled()};
}

void CStilbearbeitung::changeEvent(QEvent* event) {
    HelpDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FollowCatalogue();
    }
}

void CStilbearbeitung::showEvent(QShowEvent* event) {
    HelpDialog::showEvent(event);
    FollowCatalogue();
}

int CStilbearbeitung::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    const int row = list_->row(selected.front());
    const Stilliste& catalogue = services_.catalogue;
    const std::string name = selected.front()->text().toStdString();
    // A change elsewhere (the training record's OK) may have taken in what another running copy of the
    // program changed since the list was filled: the line stands for the style of its name.
    return row < catalogue.GetSize() && catalogue.GetAt(row).name == name ? row : catalogue.FindStil(name);
}

std::string CStilbearbeitung::SelectedName() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

void CStilbearbeitung::FollowCatalogue() {
    // Another running copy of the program may have changed the styles since this copy last read them.
    if (services_.catalogue.TakeInFile()) {
        services_.shell.RefillStyleBox();
    }
    const std::string selected = SelectedName();
    if (selected.empty()) {
        MirrorCatalogue();
        OnSelchangeStilliste();
    } else {
        SelectStyleLine(selected);
    }
}

void CStilbearbeitung::SelectLine(int index) {
    if (index >= 0 && index < list_->count()) {
        list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        list_->clearSelection();
        list_->setCurrentRow(-1);
    }
    OnSelchangeStilliste();
}

void CStilbearbeitung::OnSelchangeStilliste() {
    const int index = SelectedIndex();
    const Stilliste& catalogue = services_.catalogue;
    const StilEintrag* selected =
        index >= 0 && index < catalogue.GetSize() ? &catalogue.GetAt(index) : nullptr;
    const CVarnelApp* app = GetVarnelApp();
    const StyleButtonStates states = ButtonStatesFor(selected, app != nullptr ? app->GetTrainingMark() : 0,
                                                     app != nullptr ? app->GetTrainingName() : std::string());
    copy_->setEnabled(states.copy);
    modify_->setEnabled(states.modify);
    delete_->setEnabled(states.remove);
    train_->setEnabled(states.train);
    export_->setEnabled(states.exportStyle);
    info_->setEnabled(states.info);
}

void CStilbearbeitung::MirrorCatalogue() {
    const Stilliste& catalogue = services_.catalogue;
    const QSignalBlocker quiet(list_);
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const QString name = QString::fromStdString(catalogue.GetAt(i).name);
        if (i < list_->count()) {
            if (list_->item(i)->text() != name) {
                list_->item(i)->setText(name);
            }
        } else {
            list_->addItem(name);
        }
    }
    while (list_->count() > catalogue.GetSize()) {
        delete list_->takeItem(list_->count() - 1);
    }
}

void CStilbearbeitung::SelectStyleLine(const std::string& name) {
    MirrorCatalogue();
    SelectLine(services_.catalogue.FindStil(name));
}

void CStilbearbeitung::CatalogueChanged(const CatalogueChangeResult& result, const std::string& selected) {
    SelectStyleLine(selected);
    services_.shell.RefillStyleBox();
    if (const std::optional<std::string> message = result.Message()) {
        services_.boxes.Show(*message, kMbOk | kMbIconExclamation, 0);
    }
}

int CStilbearbeitung::Ask(int textId, unsigned style) {
    return services_.boxes.Show(LoadStringText(textId), style, 0);
}

void CStilbearbeitung::Tell(int textId, unsigned style) {
    services_.boxes.Show(LoadStringText(textId), style, 0);
}

bool CStilbearbeitung::SelectedMayChange() const {
    const int index = SelectedIndex();
    if (index < 0 || index >= services_.catalogue.GetSize()) {
        return false;
    }
    const CVarnelApp* app = GetVarnelApp();
    // The training thread works on the entry of the style in training until its result is settled.
    return app == nullptr || app->GetTrainingMark() == 0 ||
           services_.catalogue.GetAt(index).name != app->GetTrainingName();
}

bool CStilbearbeitung::RunChangeDialog(int mode, int index, StilEintrag& result, StyleNameHold& hold) {
    CStilaenderung dialog(services_, CStilaenderung::kDialogId, this);
    dialog.mode = mode;
    dialog.sourceIndex = index;
    dialog.nameHold = &hold;
    if (dialog.exec() != QDialog::Accepted) {
        // The dialog may have refused a name another running copy took meanwhile: the list shows it.
        FollowCatalogue();
        return false;
    }
    result = dialog.edited;
    return true;
}

void CStilbearbeitung::AddMadeStyle(const StilEintrag& style) {
    const std::string before = SelectedName();
    const CatalogueChangeResult result = services_.catalogue.Change(AddingStyle(style));
    CatalogueChanged(result, result.InMemory() ? style.name : before);
}

void CStilbearbeitung::OnNew() {
    StyleNameHold hold;
    StilEintrag made;
    if (RunChangeDialog(kNewStyle, -1, made, hold)) {
        AddMadeStyle(made);
    }
}

void CStilbearbeitung::OnCopy() {
    const int index = SelectedIndex();
    StyleNameHold hold;
    StilEintrag made;
    if (index >= 0 && RunChangeDialog(kCopyStyle, index, made, hold)) {
        AddMadeStyle(made);
    }
}

void CStilbearbeitung::OnModify() {
    if (!SelectedMayChange()) {
        return;
    }
    const int index = SelectedIndex();
    StyleNameHold hold;
    StilEintrag changed;
    if (!RunChangeDialog(kChangeStyle, index, changed, hold) || !SelectedMayChange()) {
        return;
    }
    const StilEintrag old = services_.catalogue.GetAt(index);
    // The dialog checked the name against the style as it was when it opened; the change checks it
    // against the style as the catalogue file holds it now. The line's entry is changed, also where the
    // list names its style twice.
    const CatalogueChangeResult result = services_.catalogue.Change(
        ReplacingStyle(old.name, changed, old, services_.catalogue.OccurrenceOf(index)));
    // Only the active score follows the new name; other open scores keep the old one.
    if (CVarnelDoc* doc = services_.shell.ActiveDocument();
        result.InMemory() && doc != nullptr && doc->GetKompPar().style == old.name) {
        const SettingsChange settings(*doc);
        doc->GetKompPar().style = changed.name;
        settings.Mark();
    }
    CatalogueChanged(result, result.InMemory() ? changed.name : old.name);
}

void CStilbearbeitung::OnDelete() {
    if (!SelectedMayChange() || Ask(kDeleteQuestionId, kMbYesNo | kMbIconQuestion) != kIdYes) {
        return;
    }
    const int index = SelectedIndex();
    const std::string name = services_.catalogue.GetAt(index).name;
    const CatalogueChangeResult result =
        services_.catalogue.Change(RemovingStyle(name, services_.catalogue.OccurrenceOf(index)));
    if (CVarnelDoc* doc = services_.shell.ActiveDocument();
        result.InMemory() && doc != nullptr && doc->GetKompPar().style == name) {
        const SettingsChange settings(*doc);
        doc->GetKompPar().style = std::string(kPopStyleName);
        settings.Mark();
    }
    CatalogueChanged(result, result.InMemory() ? std::string() : name);
}

void CStilbearbeitung::OnTrainieren() {
    CVarnelApp* app = GetVarnelApp();
    const int index = SelectedIndex();
    if (app == nullptr || app->GetTrainingMark() != 0 || index < 0) {
        return;
    }
    const StilEintrag copy = services_.catalogue.GetAt(index);
    // A training finds its style by name, and names the nets it writes for the first listed of the name:
    // the line of another entry of that name is not trained as if it were that one.
    if (services_.catalogue.OccurrenceOf(index) > 0) {
        services_.boxes.Show("The style list names the style \"" + copy.name +
                                 "\" more than once, and a training works on the first of them: give this "
                                 "style another name with Modify before you train it.",
                             kMbOk | kMbIconExclamation, 0);
        return;
    }
    app->SetTrainingMark(1);
    app->SetTrainingName(copy.name);
    OnSelchangeStilliste();
    const int result = StilTraining::Start(
        copy, {services_.catalogue, services_.training, services_.worker, services_.analysis, std::nullopt});
    if (result != 0) {
        app->SetTrainingMark(0);
    }
    // The start named the nets in the catalogue as its file holds them now.
    SelectStyleLine(copy.name);
}
