// The "Links" dialog: whether to link ".vrn" files with varnel and to put its launcher on the desktop.
#include "shell/ui/CVerknuepfungen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

/// A box that is not asked cannot be changed: ticked for something already there, clear for something
/// that cannot be made; its note says which. An asked box starts clear and has no note.
void Prepare(QCheckBox& box, QLabel& note, bool asked, bool there, const QString& why) {
    // Both parts count. The link box is prepared with `there` true in every case, so an asked link
    // box comes out clear only because of `!asked`.
    box.setChecked(!asked && there);
    box.setEnabled(asked);
    note.setText(why);
    // A hidden note takes no room in the layout, so an asked box has no gap under it.
    note.setVisible(!asked);
}

QLabel* MakeNote(QWidget* parent) {
    auto* note = new QLabel(parent);
    // Under the box's text, past its indicator.
    QStyleOptionButton option;
    // The option takes its rectangle from the parent, so the style lays out an imaginary check box
    // there and the left edge of its contents is the indicator's width plus the style's gap.
    option.initFrom(parent);
    const int indent = parent->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, parent).left();
    note->setContentsMargins(indent, 0, 0, 0);
    return note;
}

} // namespace

CVerknuepfungen::CVerknuepfungen(bool askLinkIn, bool askIconIn, QWidget* parent, Desktop desktop)
    : QDialog(parent), askLink(askLinkIn), askIcon(askIconIn) {
    setObjectName(QStringLiteral("CVerknuepfungen"));
    setWindowTitle(QStringLiteral("Links"));
    linkBox_ = new QCheckBox(QStringLiteral("Link .vrn files with varnel"), this);
    linkBox_->setObjectName(QStringLiteral("394"));
    iconBox_ = new QCheckBox(QStringLiteral("Create varnel icon on desktop"), this);
    iconBox_->setObjectName(QStringLiteral("395"));
    linkNote_ = MakeNote(this);
    iconNote_ = MakeNote(this);
    // `there` is a constant here: an association that is not asked for counts as existing, so
    // unlike the launcher it has no "cannot be made" case.
    Prepare(*linkBox_, *linkNote_, askLink, true, QStringLiteral(".vrn files already open with varnel."));
    const bool noDesktop = desktop == Desktop::kMissing;
    // With `askIcon` false, kFound gives a ticked, disabled box and kMissing a clear, disabled
    // one, each with its own note.
    Prepare(*iconBox_, *iconNote_, askIcon, !noDesktop,
            noDesktop ? QStringLiteral("There is no desktop folder (~/Desktop) to put the icon in.")
                      : QStringLiteral("The varnel icon is already on the desktop."));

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
    layout->addWidget(linkNote_);
    layout->addWidget(iconBox_);
    layout->addWidget(iconNote_);
    layout->addSpacing(12);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(ok);
    buttons->addWidget(noButton_);
    buttons->addWidget(neverAskButton_);
    layout->addLayout(buttons);
    // The dialog keeps to the size its layout wants and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CVerknuepfungen::accept() {
    // The ask flag must be tested too: a box for something already there is ticked, and would
    // otherwise be reported as a choice. With `askLink` false and the asked icon box ticked, the
    // result is linkChosen false and iconChosen true.
    linkChosen = askLink && linkBox_->isChecked();
    iconChosen = askIcon && iconBox_->isChecked();
    // The results are set first, because the base call emits the dialog's finishing signals and
    // their receivers may read them.
    QDialog::accept();
}

void CVerknuepfungen::OnNo() {
    neverAsk = false;
    linkChosen = false;
    iconChosen = false;
    // The base version is called by name: this class's own accept() would read the boxes again and
    // bring back a tick the user made before pressing "No".
    QDialog::accept();
}

void CVerknuepfungen::OnNeverAsk() {
    // The dialog's result code is the same as for OK and "No", so a caller can tell this answer
    // only by `neverAsk`.
    neverAsk = true;
    linkChosen = false;
    iconChosen = false;
    QDialog::accept();
}
