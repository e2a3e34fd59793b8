// The headline and the navigation row of the style assistant's pages.
#include "compose/ui/styles/WizardFrame.h"

#include "compose/ui/styles/DialogParts.h"
#include "model/ui/DialogSupport.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Puts the assistant's frame around a page's content: headline and rule go in at the top of the
// layout, a second rule and the button row at its end. AddWizardFrame is therefore called once,
// after the content is in place; anything appended later would land below the buttons. It connects
// nothing and returns the buttons for the caller to wire, while the page owns them.
QPushButton* MakeButton(QDialog& page, const char* text, int id, bool enabled) {
    QPushButton* button = MakeIdButton(text, id, &page);
    button->setEnabled(enabled);
    return button;
}

} // namespace

WizardButtons AddWizardFrame(QDialog& page, QBoxLayout& layout, const QString& headline,
                             const WizardButtonStates& enabled, bool closingPage,
                             const QString& finishedText) {
    auto* title = WithId(new QLabel(headline, &page), kIdWizardHeadline);
    QFont font = page.font();
    // A pixel size replaces the point size taken over from the page's font.
    font.setPixelSize(kWizardHeadlineHeight);
    title->setFont(font);
    title->setWordWrap(true);
    // Inserting at 0 and then 1 pushes the page's first item to index 2.
    layout.insertWidget(0, title);
    auto* rule = new QFrame(&page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout.insertWidget(1, rule);

    WizardButtons buttons;
    buttons.help = MakeButton(page, "&Help", kIdHelpButton, true);
    buttons.back = MakeButton(page, "&Back", kIdWizardBack, enabled.back);
    // The OK id moves between Next and the finish button, so just one button of the frame carries
    // it.
    buttons.next = MakeButton(page, "&Next", closingPage ? kIdClosingNext : kIdOkButton, enabled.next);
    buttons.cancel = MakeButton(page, "Cancel", kIdCancelButton, enabled.cancel);
    buttons.finished = MakeButton(page, "", closingPage ? kIdOkButton : kIdWizardFinished, enabled.finished);
    buttons.finished->setText(finishedText);
    (closingPage ? buttons.finished : buttons.next)->setDefault(true);

    auto* bottom = new QFrame(&page);
    bottom->setFrameShape(QFrame::HLine);
    bottom->setFrameShadow(QFrame::Sunken);
    layout.addWidget(bottom);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons.help);
    row->addStretch(1);
    row->addWidget(buttons.back);
    row->addWidget(buttons.next);
    row->addSpacing(12);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.finished);
    layout.addLayout(row);
    return buttons;
}
