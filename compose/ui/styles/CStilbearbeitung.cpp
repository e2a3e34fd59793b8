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
#include "platform/AsciiText.h"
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

HeldStyle CStilbearbeitung::SelectedLine() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? HeldStyle() : HeldStyle(shown_, list_->row(selected.front()));
}

int CStilbearbeitung::SelectedIndex() const {
    // A change elsewhere (the training record's OK) may have taken in what another running copy of the
    // program changed since the list was filled: the line stands for the entry it showed.
    const HeldStyleFound found = FindHeldStyle(SelectedLine(), services_.catalogue);
    return found.Listed() ? found.index : -1;
}

std::string CStilbearbeitung::SelectedName() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

void CStilbearbeitung::FollowCatalogue() {
    const HeldStyle chosen = SelectedLine();
    // Another running copy of the program may have changed the styles since this copy last read them.
    if (services_.catalogue.TakeInFile()) {
        services_.shell.RefillStyleBox();
    }
    ShowChosen(chosen);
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
    shown_ = catalogue;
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

void CStilbearbeitung::ShowChosen(const HeldStyle& chosen) {
    MirrorCatalogue();
    if (!chosen.IsSet()) {
        OnSelchangeStilliste();
        return;
    }
    // Renamed by another running copy, it is still the entry the user chose.
    const HeldStyleFound found = FindHeldStyle(chosen, services_.catalogue);
    SelectLine(found.Listed() || found.fate == HeldStyleFound::Fate::kRenamed ? found.index : -1);
}

void CStilbearbeitung::CatalogueChanged(const CatalogueChangeResult& result) {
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

bool CStilbearbeitung::MayChange(const std::string& name) {
    const CVarnelApp* app = GetVarnelApp();
    // The training thread works on the entry of the style in training until its result is settled.
    return app == nullptr || app->GetTrainingMark() == 0 || name != app->GetTrainingName();
}

bool CStilbearbeitung::SelectedMayChange() const {
    const int index = SelectedIndex();
    return index >= 0 && MayChange(services_.catalogue.GetAt(index).name);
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

void CStilbearbeitung::AddMadeStyle(const StilEintrag& style, StyleNameHold& hold) {
    const HeldStyle before = SelectedLine();
    const CatalogueChangeResult result = services_.catalogue.Change(AddingStyle(style));
    hold.Settle(result.InMemory());
    if (result.InMemory()) {
        // A name no other style of the list has: the change refuses one it lists.
        SelectStyleLine(style.name);
    } else {
        ShowChosen(before);
    }
    CatalogueChanged(result);
}

void CStilbearbeitung::OnNew() {
    StyleNameHold hold;
    StilEintrag made;
    if (RunChangeDialog(kNewStyle, -1, made, hold)) {
        AddMadeStyle(made, hold);
    }
}

void CStilbearbeitung::OnCopy() {
    const int index = SelectedIndex();
    StyleNameHold hold;
    StilEintrag made;
    if (index >= 0 && RunChangeDialog(kCopyStyle, index, made, hold)) {
        AddMadeStyle(made, hold);
    }
}

void CStilbearbeitung::OnModify() {
    if (!SelectedMayChange()) {
        return;
    }
    const int index = SelectedIndex();
    // The entry the dialog opens on, as this copy lists it: what the change finds again in the catalogue
    // file, also where the list names its style twice or another running copy changed the list since.
    const HeldStyle held(services_.catalogue, index);
    const StilEintrag& old = held.Entry();
    StyleNameHold hold;
    hold.SetAnalysedEntry(held);
    StilEintrag changed;
    // Whatever the list shows by then (the window coming forward again takes in the file), the change is
    // of that entry; the analysed patterns go again with the hold unless the change stands.
    if (!RunChangeDialog(kChangeStyle, index, changed, hold) || !MayChange(old.name)) {
        return;
    }
    // The dialog checked the name against the style as it was when it opened; the change checks it
    // against the style as the catalogue file holds it now.
    const CatalogueChangeResult result = services_.catalogue.Change(ReplacingStyle(held, changed));
    hold.Settle(result.InMemory());
    // Only the active score follows the new name; other open scores keep the old one.
    if (CVarnelDoc* doc = services_.shell.ActiveDocument();
        result.InMemory() && doc != nullptr && doc->GetKompPar().style == old.name) {
        const SettingsChange settings(*doc);
        doc->GetKompPar().style = changed.name;
        settings.Mark();
    }
    if (result.InMemory() && changed.name != old.name) {
        // A name no other style of the list has: the change refuses one it lists.
        SelectStyleLine(changed.name);
    } else {
        ShowChosen(held);
    }
    CatalogueChanged(result);
}

void CStilbearbeitung::OnDelete() {
    if (!SelectedMayChange()) {
        return;
    }
    // The entry of the line the user asks about, found again in the catalogue file by the change.
    const HeldStyle held(services_.catalogue, SelectedIndex());
    if (Ask(kDeleteQuestionId, kMbYesNo | kMbIconQuestion) != kIdYes || !MayChange(held.Entry().name)) {
        return;
    }
    const std::string& name = held.Entry().name;
    const CatalogueChangeResult result = services_.catalogue.Change(RemovingStyle(held));
    if (CVarnelDoc* doc = services_.shell.ActiveDocument();
        result.InMemory() && doc != nullptr && doc->GetKompPar().style == name) {
        const SettingsChange settings(*doc);
        doc->GetKompPar().style = std::string(kPopStyleName);
        settings.Mark();
    }
    if (result.InMemory()) {
        MirrorCatalogue();
        SelectLine(-1);
    } else {
        ShowChosen(held);
    }
    CatalogueChanged(result);
}

void CStilbearbeitung::OnTrainieren() {
    CVarnelApp* app = GetVarnelApp();
    const int index = SelectedIndex();
    if (app == nullptr || app->GetTrainingMark() != 0 || index < 0) {
        return;
    }
    const HeldStyle held(services_.catalogue, index);
    const StilEintrag& copy = held.Entry();
    // A training finds its style by name, and names the nets it writes for the first listed of the name:
    // the line of another entry of that name is not trained as if it were that one.
    if (services_.catalogue.OccurrenceOf(index) > 0) {
        services_.boxes.Show(platform::AsSentence(RepeatedStyleTrainingText(copy.name)),
                             kMbOk | kMbIconExclamation, 0);
        return;
    }
    app->SetTrainingMark(1);
    app->SetTrainingName(copy.name);
    OnSelchangeStilliste();
    const int result = StilTraining::Start(
        copy, {services_.catalogue, services_.training, services_.worker, services_.analysis, std::nullopt},
        held);
    if (result != 0) {
        app->SetTrainingMark(0);
    }
    // The start named the nets in the catalogue as its file holds them now.
    ShowChosen(held);
}
