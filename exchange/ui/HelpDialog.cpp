// Dialogs that open their help topic.
#include "exchange/ui/HelpDialog.h"

#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

// Ties a dialog to a help topic computed from its dialog id: F1 and the Help button of MakeButtons
// both end in ShowHelp, which passes the topic number to the application object if there is one.
HelpDialog::HelpDialog(int dialogId, QWidget* parent) : QDialog(parent), dialogId_(dialogId) {}

void HelpDialog::ShowHelp() const {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WinHelp(kHelpDialogBase + static_cast<std::uint32_t>(dialogId_), kHelpContext);
    }
}

QDialogButtonBox* HelpDialog::MakeButtons() {
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    connect(buttons, &QDialogButtonBox::accepted, this, &HelpDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HelpDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &HelpDialog::ShowHelp);
    return buttons;
}

void HelpDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        // F1 stops here; the event stays accepted, so Qt does not offer it to the parent widget as
        // well.
        return;
    }
    // The base class still has to see the other keys, since it handles Escape and Enter for the
    // dialog.
    QDialog::keyPressEvent(event);
}
