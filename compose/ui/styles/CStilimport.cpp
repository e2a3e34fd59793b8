// The style import dialog.
#include "compose/ui/styles/CStilimport.h"

#include "compose/ui/styles/DialogParts.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "styles/CatalogueText.h"
#include "styles/Stilliste.h"
#include "styles/StyleChange.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameLength.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kFolderMissingId = 32908;
constexpr int kBuiltInNameId = 32909;
constexpr int kReplaceQuestionId = 32910;
constexpr int kFolderBoxWidth = 280;

} // namespace

CStilimport::CStilimport(const Stilliste& catalogue, StyleFileDialogs& files, int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), catalogue_(catalogue), files_(files),
      name_(WithId(new QLineEdit(this), kIdName)),
      scores_(WithId(new QCheckBox(QStringLiteral("&Replace varnel files"), this), kIdScores)),
      folder_(WithId(new QLineEdit(this), kIdFolder)), select_(MakeIdButton("&Select", kIdSelect, this)),
      layout_(new QVBoxLayout(this)), buttons_(MakeButtons()) {
    setWindowTitle(QStringLiteral("Import style"));
    folder_->setMinimumWidth(kFolderBoxWidth);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(select_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Style &name"), name_);
    form->addRow(scores_);
    // The folder's row is a box and a button: the label names the box, whose key Alt+F then reaches.
    auto* folderLabel = new QLabel(QStringLiteral("&Folder"), this);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folderRow);
    layout_->addLayout(form);
    layout_->addStretch(1);
    layout_->addWidget(buttons_);
    // The signal reaches UpdateOk by virtual dispatch, so a derived page that overrides it gets
    // each change of the name too.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { UpdateOk(!text.isEmpty()); });
    connect(scores_, &QCheckBox::toggled, this, [this](bool checked) { OnScoresToggled(checked); });
    connect(select_, &QPushButton::clicked, this, [this] { OnSelect(); });
}

void CStilimport::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; filling the controls then would overwrite what the user has typed.
    if (!event->spontaneous()) {
        name_->setText(QString::fromStdString(name));
        scores_->setChecked(scoresFlag != 0);
        folder_->setText(QString::fromStdString(folder));
        const bool offered = scoresFlag != 0;
        // Set outright, because toggled is emitted only when the check state changes: a box that
        // was clear and stays clear would never reach OnScoresToggled. With the flag at 0 the box
        // itself is disabled as well, so the user cannot turn scores on for a file that has none.
        scores_->setEnabled(offered);
        folder_->setEnabled(offered);
        select_->setEnabled(offered);
        // Called directly because textChanged stays silent when the text is the same as before, as
        // with an empty name on the first showing, and OK would then keep its old state.
        UpdateOk(!name_->text().isEmpty());
    }
    HelpDialog::showEvent(event);
}

void CStilimport::UpdateOk(bool nameGiven) {
    // The button row may have no OK button, in which case button() returns null and nothing is
    // done.
    if (QPushButton* ok = buttons_->button(QDialogButtonBox::Ok)) {
        ok->setEnabled(nameGiven);
    }
}

void CStilimport::OnScoresToggled(bool checked) {
    folder_->setEnabled(checked);
    select_->setEnabled(checked);
}

void CStilimport::OnSelect() {
    // The current folder text is handed to the chooser; when no folder comes back the text stays
    // as it is.
    if (const auto chosen = files_.ChooseFolder(this, folder_->text().toStdString())) {
        folder_->setText(QString::fromStdString(*chosen));
    }
}

bool CStilimport::CheckAndTake() {
    const std::string chosenName = name_->text().toStdString();
    const std::string chosenFolder = folder_->text().toStdString();
    const bool withScores = scores_->isChecked();
    // Works on local copies of the control values. Each refusal shows its text and returns false;
    // only kOk and a confirmed overwrite leave the switch and reach the assignments below it.
    switch (CheckStyleImport(catalogue_, chosenName, withScores, chosenFolder)) {
    case StyleImportCheck::kFolderMissing:
        ShowMessageBox(FormatStringText(kFolderMissingId, chosenFolder), kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kBuiltInName:
        ShowMessageBox(FormatStringText(kBuiltInNameId, chosenName), kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kUnsafeName:
        ShowMessageBox(UnsafeStyleNameText(chosenName), kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kFolderNotKept:
        ShowMessageBox(
            CatalogueTextRefusal(ImportScoreFolder(true, chosenFolder), CatalogueTextKind::kScoreFolder)
                .value_or(std::string()),
            kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kNameNotKept:
        ShowMessageBox(
            CatalogueTextRefusal(chosenName, CatalogueTextKind::kStyleName).value_or(std::string()),
            kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kNameTooLong:
        ShowMessageBox(
            StyleNameLengthRefusal(chosenName, catalogue_.GetNetworksFolder()).value_or(std::string()),
            kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kFilesOfAnother:
        ShowMessageBox(ImportNameClashRefusal(catalogue_, chosenName).value_or(std::string()),
                       kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleImportCheck::kAskOverwrite:
        // Anything but OK returns to the open dialog, so the user can enter another name instead
        // of losing the import.
        if (ShowMessageBox(FormatStringText(kReplaceQuestionId, chosenName), kMbOkCancel | kMbIconQuestion,
                           0) != kIdOk) {
            return false;
        }
        break;
    case StyleImportCheck::kOk:
        break;
    }
    name = chosenName;
    scoresFlag = withScores ? 1 : 0;
    folder = chosenFolder;
    return true;
}

void CStilimport::accept() {
    // The base accept closes the dialog with the accepted result, so it is reached only after the
    // members hold the checked values.
    if (CheckAndTake()) {
        HelpDialog::accept();
    }
}
