// The phrasing question: go on although the melody has no fermata?
#include "compose/ui/CFermate.h"

#include "model/ui/ComposeDialogSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Asks a yes-or-no question with a warning icon, a text and a check box. The doNotAsk field sets
// the box at opening and takes its state back when the dialog ends. The answer itself travels
// separately, as the dialog's result.
constexpr int kQuestionId = 160;
constexpr int kIconSize = 32;

} // namespace

CFermate::CFermate(QWidget* parent)
    : HelpDialog(kDialogId, parent),
      box_(WithId(new QCheckBox(QStringLiteral("Do not show this message again"), this), kIdDoNotAsk)) {
    setWindowTitle(QStringLiteral("Phrasing"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize, kIconSize));
    auto* text = new QLabel(StringText(kQuestionId), this);
    // QLabel would otherwise guess the format and could read markup-like characters in the loaded
    // text as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(280);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(box_);
    layout->addWidget(MakeButtons());
}

void CFermate::OnInitDialog() {
    box_->setChecked(doNotAsk != 0);
}

// QDialog's accept and reject both end in done, so this one override stores the box for either
// answer, before the base class closes the dialog.
void CFermate::done(int result) {
    // The box counts whatever the answer.
    doNotAsk = box_->isChecked() ? 1 : 0;
    HelpDialog::done(result);
}
