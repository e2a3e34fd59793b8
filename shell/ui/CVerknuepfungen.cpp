// The "Links" dialog: whether to link ".vrn" files with varnel and to put its launcher on the desktop.
#include "shell/ui/CVerknuepfungen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/// A box for something already there shows it ticked and cannot be changed.
void Prepare(QCheckBox& box, bool asked) {
    box.setChecked(!asked);
    box.setEnabled(asked);
}

} // namespace

CVerknuepfungen::CVerknuepfungen(bool askLinkIn, bool askIconIn, QWidget* parent)
    : QDialog(parent), askLink(askLinkIn), askIcon(askIconIn) {
    setObjectName(QStringLiteral("CVerknuepfungen"));
    setWindowTitle(QStringLiteral("Links"));
    linkBox_ = new QCheckBox(QStringLiteral("Link .vrn files with varnel"), this);
    linkBox_->setObjectName(QStringLiteral("394"));
    iconBox_ = new QCheckBox(QStringLiteral("Create varnel icon on desktop"), this);
    iconBox_->setObjectName(QStringLiteral("395"));
    Prepare(*linkBox_, askLink);
    Prepare(*iconBox_, askIcon);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    noButton_ = new QPushButton(QStringLiteral("No"), this);
    noButton_->setObjectName(QStringLiteral("393"));
    neverAskButton_ = new QPushButton(QStringLiteral("Do not ask again"), this);
    neverAskButton_->setObjectName(QStringLiteral("396"));
    connect(ok, &QPushButton::clicked, this, &CVerknuepfungen::accept);
    connect(noButton_, &QPushButton::clicked, this, &CVerknuepfungen::OnNo);
    connect(neverAskButton_, &QPushButton::clicked, this, &CVerknuepfungen::OnNeverAsk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(linkBox_);
    layout->addWidget(iconBox_);
    layout->addSpacing(12);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(ok);
    buttons->addWidget(noButton_);
    buttons->addWidget(neverAskButton_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CVerknuepfungen::accept() {
    linkChosen = askLink && linkBox_->isChecked();
    iconChosen = askIcon && iconBox_->isChecked();
    QDialog::accept();
}

void CVerknuepfungen::OnNo() {
    neverAsk = false;
    linkChosen = false;
    iconChosen = false;
    QDialog::accept();
}

void CVerknuepfungen::OnNeverAsk() {
    neverAsk = true;
    linkChosen = false;
    iconChosen = false;
    QDialog::accept();
}
