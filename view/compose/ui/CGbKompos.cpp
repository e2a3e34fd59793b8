// The figured-bass dialog: the part of the score to realise and open or close position.
#include "view/compose/ui/CGbKompos.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick the range and open or close position for a figured-bass realisation. The
// caller's values go from the fields into the controls in OnInitDialog and come back only in
// accept.
CGbKompos::CGbKompos(int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), ranges_(this),
      early_(WithId(new QCheckBox(QStringLiteral("Early BC-Style (open position)"), this), kIdEarlyStyle)) {
    setWindowTitle(QStringLiteral("Realize figured bass"));
    QDialogButtonBox* buttons = MakeButtons();
    QPushButton* options = buttons->addButton(QStringLiteral("&Options"), QDialogButtonBox::ActionRole);
    WithId(options, kIdOptionsButton);
    // Tested at click time, so the callback may be set after construction; while it is empty the
    // button does nothing.
    connect(options, &QPushButton::clicked, this, [this] {
        if (onOptions) {
            onOptions();
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeRangeGroup(this, ranges_, "A&ll", "&Current phrase", "&Marked Section"));
    layout->addWidget(early_);
    layout->addWidget(buttons);
}

void CGbKompos::OnInitDialog() {
    ShowRange(ranges_, rangeMode);
    // Any non-zero value ticks the box, but accept stores 1, so 2 comes back as 1.
    early_->setChecked(earlyStyle != 0);
}

void CGbKompos::accept() {
    // Fields are filled before the base call finishes the dialog.
    rangeMode = ranges_.Checked();
    earlyStyle = early_->isChecked() ? 1 : 0;
    HelpDialog::accept();
}
