// The title page.
#include "document/ui/CTitelPage.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

// Carries the title between a public string and one line edit: OnInitDialog shows the string, and
// OnKillActive reads it back as UTF-8, accepting any text, so the page can always be left.
CTitelPage::CTitelPage(QWidget* parent)
    : OptionPage(kDialogId, QStringLiteral("Title"), parent), edit_(WithId(new QLineEdit, kIdTitle)) {
    auto* frame = new QGroupBox(QStringLiteral("Title:"), this);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch();
}

void CTitelPage::OnInitDialog() {
    edit_->setText(QString::fromStdString(title));
}

bool CTitelPage::OnKillActive() {
    title = edit_->text().toStdString();
    return true;
}
