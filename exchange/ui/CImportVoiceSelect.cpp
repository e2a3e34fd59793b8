// The voice-assignment dialog of a notation import.
#include "exchange/ui/CImportVoiceSelect.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Asks the user which score voice each source voice should become. The reader first announces its
// voices, which are only collected in choices_; GetMapping then fills the list, runs the dialog
// and hands over the result. While the dialog is open the combo boxes hold the current selection,
// and ReadChoices copies it into choices_ before that is used.
constexpr const char* kTitle = "Select voice";
constexpr const char* kHint = "Doubleclick in column \"varnel\" to change voice assignment";

} // namespace

CImportVoiceSelect::CImportVoiceSelect(QWidget* parent) : QDialog(parent), list_(new CListCtrlEx(this)) {
    setWindowTitle(kTitle);
    list_->setObjectName("list429");
    auto* hint = new QLabel(kHint, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImportVoiceSelect::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImportVoiceSelect::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    resize(440, 300);
}

void CImportVoiceSelect::SetSourceName(const std::string& name) {
    choices_.SetSourceName(name);
}

void CImportVoiceSelect::AddVoice(const NotationSourceVoice& voice) {
    choices_.AddVoice(voice);
}

bool CImportVoiceSelect::GetMapping(std::map<int, int>& mapping) {
    // Cleared first, so that Cancel yields an empty mapping even if chosen_ still holds one from
    // an earlier OK.
    mapping.clear();
    InitDialog();
    if (exec() == QDialog::Accepted) {
        mapping = chosen_;
    }
    // A dialog of this kind can always be shown: Cancel reads nothing, it does not stop the import.
    return true;
}

void CImportVoiceSelect::InitDialog() {
    list_->clear();
    list_->InsertColumn(0, QString::fromStdString(ImportVoiceChoices::GetColumnHeading(0)), 100);
    list_->InsertColumn(kScoreColumn, QString::fromStdString(ImportVoiceChoices::GetColumnHeading(1)), 100);
    const std::vector<std::string> texts = ImportVoiceChoices::GetChoiceTexts();
    // Must precede the loop, which reads each row's preset through GetChoice.
    choices_.Preset();
    for (int row = 0; row < choices_.GetRowCount(); ++row) {
        list_->InsertItem(row, QString::fromStdString(choices_.GetEntry(row).label));
        list_->SetComboItem(
            row, kScoreColumn, QString::fromStdString(texts.front()), false,
            [](int r, int c, const QString&, int index, void* owner) {
                static_cast<CImportVoiceSelect*>(owner)->OnChoiceChanged(r, c, index);
            },
            this);
        // The first text went in with SetComboItem, so adding starts at 1; a combo index then
        // equals the text's position in the list.
        for (std::size_t t = 1; t < texts.size(); ++t) {
            list_->AddComboString(row, kScoreColumn, QString::fromStdString(texts[t]));
        }
        list_->SetComboSelection(row, kScoreColumn, choices_.GetChoice(row));
    }
    setWindowTitle(QString::fromStdString(choices_.MakeCaption(kTitle)));
}

void CImportVoiceSelect::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The viewport's real width is known only now; a width of 420 gives two columns of 210.
    const int half = list_->viewport()->width() / 2;
    list_->setColumnWidth(0, half);
    list_->setColumnWidth(kScoreColumn, half);
}

void CImportVoiceSelect::ReadChoices() {
    for (int row = 0; row < choices_.GetRowCount(); ++row) {
        choices_.SetChoice(row, list_->FindComboSelection(row, kScoreColumn));
    }
}

void CImportVoiceSelect::OnChoiceChanged(int row, int column, int index) {
    // Giving up a voice cannot clash with another row, and the next ReadChoices picks the change
    // up.
    if (index == ImportVoiceChoices::kNone) {
        return;
    }
    ReadChoices();
    // Choose returns the rows that lose their voice to this one; their combo boxes are set back to
    // match.
    for (const int other : choices_.Choose(row, index)) {
        list_->SetComboSelection(other, column, ImportVoiceChoices::kNone);
    }
}

void CImportVoiceSelect::accept() {
    ReadChoices();
    // Built before the base call ends exec(), because GetMapping copies chosen_ right after it.
    chosen_ = choices_.MakeMapping();
    QDialog::accept();
}
