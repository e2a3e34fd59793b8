// The parallels display choice.
#include "document/ui/CParallelen.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Offers four radio buttons and passes the selection through `choice`: OnInitDialog shows it and
// accept takes it back. The table order gives each button its index, so moving a row would change
// what a value means.
CParallelen::CParallelen(QWidget* parent) : HelpDialog(kDialogId, parent), choices_(this) {
    setWindowTitle(QStringLiteral("Parallels"));
    struct Choice {
        int id;
        const char* text;
    };
    constexpr Choice kChoices[] = {{kIdNone, "Do &not show"},
                                   {kIdGenuine, "&Only show genuine parallels"},
                                   {kIdHiddenSopranoBass, "Show hidden parallels in soprano and &bass"},
                                   {kIdHiddenAllVoices, "&Show hidden parallels in all voices"}};
    auto* layout = new QVBoxLayout(this);
    for (const Choice& c : kChoices) {
        layout->addWidget(choices_.Add(WithId(new QRadioButton(QString::fromLatin1(c.text), this), c.id)));
    }
    layout->addWidget(MakeButtons());
}

void CParallelen::OnInitDialog() {
    choices_.SetChecked(choice);
}

void CParallelen::accept() {
    // Read on OK alone, so that Cancel leaves the caller's preset as it was.
    choice = choices_.Checked();
    HelpDialog::accept();
}
