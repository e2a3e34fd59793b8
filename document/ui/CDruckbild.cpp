// The printing scale dialog.
#include "document/ui/CDruckbild.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kSizes[] = {100, 75, 50, 25};

} // namespace

CDruckbild::CDruckbild(QWidget* parent)
    : HelpDialog(kDialogId, parent), edit_(WithId(new QLineEdit(this), kIdScale)), sizes_(this) {
    setWindowTitle(QStringLiteral("Printout size"));
    auto* grid = new QGridLayout;
    grid->addWidget(edit_, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 1);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QStringLiteral("%1 %").arg(kSizes[i]), this);
        grid->addWidget(sizes_.Add(WithId(button, kIdSizes[i])), i + 1, 0, 1, 2);
        const int size = kSizes[i];
        connect(button, &QRadioButton::clicked, this, [this, size] {
            scale = size;
            edit_->setText(QString::number(size));
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeButtons());
    // Only typing clears the radio buttons; the text a radio button writes keeps its own checked.
    connect(edit_, &QLineEdit::textEdited, this, [this] { sizes_.SetChecked(-1); });
    edit_->installEventFilter(this);
}

void CDruckbild::OnInitDialog() {
    edit_->setText(QString::number(scale));
    CheckScaleButton();
}

bool CDruckbild::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the edit takes a valid scale quietly; a wrong one is reported by OK, not on the way to
    // Cancel.
    if (watched == edit_ && event->type() == QEvent::FocusOut &&
        ParseIntegerInRange(edit_->text(), kSmallest, kLargest, scale)) {
        CheckScaleButton();
    }
    return HelpDialog::eventFilter(watched, event);
}

void CDruckbild::CheckScaleButton() {
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        if (kSizes[i] == scale) {
            index = i;
        }
    }
    sizes_.SetChecked(index);
}

void CDruckbild::accept() {
    if (ReadIntegerInRange(*edit_, kSmallest, kLargest, scale)) {
        HelpDialog::accept();
    }
}
