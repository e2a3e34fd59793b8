// The template-choice dialog: the names listed and selected, the unselected ones removed on OK.
#include "forms/ui/CSchemawahl.h"

#include "forms/fugue/Formschemaliste.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CSchemawahl::CSchemawahl(QWidget* parent) : HelpDialog(kDialogId, parent) {
    setWindowTitle(QStringLiteral("Select fugue template"));
    list_ = WithId(new QListWidget(this), kListBox);
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list is at least as wide as the 400 pixels its names may take before it scrolls sideways.
    list_->setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select desired fugue template:"), this));
    layout->addWidget(list_);
    layout->addWidget(MakeButtons());
}

void CSchemawahl::OnInitDialog() {
    list_->clear();
    if (schemaList == nullptr) {
        return;
    }
    for (int i = 0; i < schemaList->GetSize(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(schemaList->GetAt(i)->Bezeichnung), list_);
        item->setSelected(true);
    }
}

void CSchemawahl::accept() {
    if (schemaList != nullptr) {
        for (int i = list_->count() - 1; i >= 0; --i) {
            if (!list_->item(i)->isSelected()) {
                schemaList->RemoveAt(i);
            }
        }
    }
    HelpDialog::accept();
}
