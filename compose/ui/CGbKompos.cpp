// The figured-bass dialog: the part of the score to realise and open or close position.
#include "compose/ui/CGbKompos.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

// Copies the public fields into the controls when the dialog starts and back again in accept, so
// the caller sets them before running it and reads them after OK.
CGbKompos::CGbKompos(int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), ranges_(this),
      early_(WithId(new QCheckBox(QStringLiteral("Early BC-Style (open position)"), this), kIdEarlyStyle)) {
    setWindowTitle(QStringLiteral("Realize figured bass"));
    QDialogButtonBox* buttons = MakeButtons();
    AddOptionsButton(*buttons, onOptions);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeRangeGroup(this, ranges_, "A&ll", "&Current phrase", "&Marked Section"));
    layout->addWidget(early_);
    layout->addWidget(buttons);
}

void CGbKompos::OnInitDialog() {
    ShowRange(ranges_, rangeMode);
    // Any value but 0 checks the box, while accept gives back 0 or 1: a 5 returns as 1.
    early_->setChecked(earlyStyle != 0);
}

void CGbKompos::accept() {
    rangeMode = ranges_.Checked();
    earlyStyle = early_->isChecked() ? 1 : 0;
    HelpDialog::accept();
}
