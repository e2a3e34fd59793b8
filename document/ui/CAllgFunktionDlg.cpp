// The common base of the harmony-symbol dialogs.
#include "document/ui/CAllgFunktionDlg.h"

#include "document/CVarnelDoc.h"
#include "harmony/ui/CModulation.h"
#include "model/app/StringTable.h"
#include "model/ui/ScreenPlacement.h"

#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QShowEvent>

CAllgFunktionDlg::CAllgFunktionDlg(int dialogId, CVarnelDoc* document, QWidget* parent)
    : HelpDialog(dialogId, parent), document_(document), chooser_(ChooseModulationKey) {
    setObjectName(QString::number(dialogId));
}

QLayout* CAllgFunktionDlg::MakeSymbolButtons(bool withModulation) {
    // The step buttons (and Modulation) on the left, OK, Cancel and Help on the right.
    auto* row = new QHBoxLayout;
    const auto add = [this, row](const char* text, int id) {
        QPushButton* button = WithId(new QPushButton(QString::fromLatin1(text), this), id);
        button->setAutoDefault(false);
        row->addWidget(button);
        return button;
    };
    previous_ = add("&<=", kIdPrevious);
    QPushButton* next = add("=&>", kIdNext);
    connect(previous_, &QPushButton::clicked, this, [this] { CloseWithDirection(-1); });
    connect(next, &QPushButton::clicked, this, [this] { CloseWithDirection(1); });
    if (withModulation) {
        modulation_ = add("&Modulation ", kIdModulation);
        connect(modulation_, &QPushButton::clicked, this, [this] { OnModulation(); });
    }
    row->addStretch(1);
    QDialogButtonBox* box = MakeButtons(true);
    // Enter closes with OK from every edit.
    for (QAbstractButton* button : box->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false);
        }
    }
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    row->addWidget(box);
    return row;
}

void CAllgFunktionDlg::ReadOnFocusOut(QWidget* edit, std::function<void()> read) {
    readers_[edit] = std::move(read);
    edit->installEventFilter(this);
}

void CAllgFunktionDlg::CountAsChange(QLineEdit* edit) {
    connect(edit, &QLineEdit::textEdited, this, [this] { changed = 1; });
}

QLineEdit* CAllgFunktionDlg::MakeFieldEdit(int id, int limit, bool countsChanges,
                                           std::function<void(std::string_view)> read) {
    constexpr int kEditWidth = 48;
    QLineEdit* edit = WithId(new QLineEdit(this), id);
    edit->setMaxLength(limit);
    edit->setFixedWidth(kEditWidth);
    ReadOnFocusOut(edit, [edit, read = std::move(read)] { read(edit->text().toStdString()); });
    if (countsChanges) {
        CountAsChange(edit);
    }
    return edit;
}

QLabel* CAllgFunktionDlg::MakeLabel(const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setBuddy(buddy);
    return label;
}

bool CAllgFunktionDlg::MayModulate() const {
    return insertFlag == 0 && document_ != nullptr && !document_->IsModulationBefore(symbolIndex);
}

void CAllgFunktionDlg::ShowTitleAndSteps(int titleId, int insertTitleId) {
    setWindowTitle(QString::fromUtf8(LoadStringText(insertFlag != 0 ? insertTitleId : titleId)));
    previous_->setEnabled(insertFlag == 0);
    if (modulation_ != nullptr) {
        modulation_->setEnabled(MayModulate());
    }
}

void CAllgFunktionDlg::showEvent(QShowEvent* event) {
    // Each showing opens the dialog afresh (the view runs one dialog for several symbols); the help
    // dialog's one-time initialisation is not used.
    if (!event->spontaneous()) {
        closing_ = false;
        direction = 0;
        move(x, y);
        // A position remembered on a larger screen, or the default near the bottom, may leave the
        // dialog partly off this one.
        KeepInsideScreen(*this);
        OnOpen();
        changed = 0;
        moveTrackingOff = 0;
    }
    QDialog::showEvent(event);
}

void CAllgFunktionDlg::moveEvent(QMoveEvent* event) {
    // pos() is the frame's position, the one move() places; a window manager that refuses placement
    // (Wayland) reports nothing.
    if (recordsMoves_ && moveTrackingOff == 0 && isVisible()) {
        x = pos().x();
        y = pos().y();
    }
    HelpDialog::moveEvent(event);
}

bool CAllgFunktionDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !closing_) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // An edit's own context menu takes the focus for a moment; the text is read when it really
        // leaves.
        if (focus->reason() != Qt::PopupFocusReason) {
            if (const auto found = readers_.find(watched); found != readers_.end()) {
                found->second();
            }
        }
    }
    return HelpDialog::eventFilter(watched, event);
}

void CAllgFunktionDlg::ReadFocusedEdit() {
    for (QObject* widget = focusWidget(); widget != nullptr && widget != this; widget = widget->parent()) {
        if (const auto found = readers_.find(widget); found != readers_.end()) {
            found->second();
            return;
        }
    }
}

void CAllgFunktionDlg::accept() {
    if (closing_) {
        return;
    }
    ReadFocusedEdit();
    if (!MayClose()) {
        // The step buttons set a direction; the dialog stays, and a later OK stops.
        direction = 0;
        return;
    }
    closing_ = true;
    OnClose();
    QDialog::accept();
}

void CAllgFunktionDlg::reject() {
    closing_ = true;
    QDialog::reject();
}

void CAllgFunktionDlg::CloseWithDirection(int step) {
    direction = step;
    accept();
}

void CAllgFunktionDlg::OnModulation() {
    if (document_ == nullptr || document_->IsModulationBefore(symbolIndex) || !chooser_) {
        return;
    }
    const std::optional<int> choice = chooser_(this);
    if (!choice) {
        return;
    }
    const Tonart chosen = ModulationKey(*choice);
    const Tonart current = document_->GetFunktionKey(symbolIndex);
    if (chosen == current) {
        document_->RemoveModulationAfter(symbolIndex);
    } else {
        document_->SetModulationAt(chosen, current, symbolIndex + 1);
    }
    CloseWithDirection(1);
}

std::optional<int> ChooseModulationKey(QWidget* parent) {
    CModulation dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.keyChoice < 0) {
        return std::nullopt;
    }
    return dialog.keyChoice;
}
