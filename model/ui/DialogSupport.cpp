// Help, control names, radio groups and range-checked edits of the program's dialogs.
#include "model/ui/DialogSupport.h"

#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"
#include "model/app/MessageBox.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

void ShowDialogHelp(int dialogId) {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WinHelp(kHelpDialogBase + static_cast<std::uint32_t>(dialogId), kHelpContext);
    }
}

QString MenuKeyText(const char* portableKey) {
    return MenuKeyText(
        QKeySequence::fromString(QString::fromLatin1(portableKey), QKeySequence::PortableText));
}

QString MenuKeyText(const QKeySequence& key) {
    // Qt menus show what follows the tab in the shortcut column.
    return QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

QString IntegerRangeMessage(int low, int high) {
    return QStringLiteral("Enter an integer between %1 and %2.").arg(low).arg(high);
}

bool ParseIntegerInRange(const QString& text, int low, int high, int& value) {
    bool isNumber = false;
    // A number too large for int also clears isNumber, so overflow is refused like any other text.
    const int read = text.trimmed().toInt(&isNumber);
    if (!isNumber || read < low || read > high) {
        return false;
    }
    value = read;
    return true;
}

namespace {

/// Grows a window (never shrinks it) to what its layout needs now: its least size, and the height its
/// wrapped texts take at its width.
void GrowToContent(QWidget& window) {
    QLayout* content = window.layout();
    if (content == nullptr) {
        return;
    }
    // Recomputes the layout first, so that the sizes asked for below include changes just made to
    // the controls.
    content->activate();
    // Takes the larger value in each direction: a 300x100 window whose layout needs 250x140
    // becomes 300x140.
    QSize wanted = window.size().expandedTo(content->totalMinimumSize());
    // The height is asked for at the width already widened, since wrapped text needs fewer lines
    // in a wider window.
    if (content->hasHeightForWidth()) {
        wanted.setHeight(std::max(wanted.height(), content->totalHeightForWidth(wanted.width())));
    }
    if (wanted != window.size()) {
        window.resize(wanted);
    }
}

} // namespace

bool RefuseEdit(QLineEdit& edit, const std::string& message) {
    ShowMessageBox(message, kMbOk | kMbIconExclamation, 0);
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
    // Constantly false, so that a reading function can return this call as its own failure.
    return false;
}

bool ReadIntegerInRange(QLineEdit& edit, int low, int high, int& value) {
    return ParseIntegerInRange(edit.text(), low, high, value) ||
           RefuseEdit(edit, IntegerRangeMessage(low, high).toStdString());
}

bool ReadInteger(QLineEdit& edit, int& value) {
    bool isNumber = false;
    const int read = edit.text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        return RefuseEdit(edit, "Enter an integer.");
    }
    value = read;
    return true;
}

// The group belongs to the parent object given; the buttons are held as plain pointers and are not
// deleted here.
RadioGroup::RadioGroup(QObject* parent) : group_(new QButtonGroup(parent)) {}

QRadioButton* RadioGroup::Add(QRadioButton* button) {
    // Count() is read before the button is stored, so the group's id equals the index in buttons_,
    // 0 for the first, and Checked() can return the id as it is.
    group_->addButton(button, Count());
    buttons_.push_back(button);
    return button;
}

int RadioGroup::Checked() const {
    return group_->checkedId();
}

void RadioGroup::SetChecked(int index) {
    if (index >= 0 && index < Count()) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; only a non-exclusive one can be cleared.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_) {
        button->setChecked(false);
    }
    // Restored so that a later choice unchecks the others again.
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::Button(int index) const {
    return index >= 0 && index < Count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

HelpDialog::HelpDialog(int dialogId, QWidget* parent) : QDialog(parent), dialogId_(dialogId) {}

QDialogButtonBox* HelpDialog::MakeButtons(bool withHelp) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WithId(buttons->button(QDialogButtonBox::Ok), kIdOkButton);
    WithId(buttons->button(QDialogButtonBox::Cancel), kIdCancelButton);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (withHelp) {
        QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
        help->setText(QStringLiteral("&Help"));
        WithId(help, kIdHelpButton);
        // The lambda calls the virtual OnHelp, so a derived dialog's override answers the button
        // as well as F1.
        connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    }
    return buttons;
}

// Initialising here rather than in the constructor lets a derived OnInitDialog run and see the
// fields set after construction.
void HelpDialog::showEvent(QShowEvent* event) {
    if (!initialised_) {
        // Set before the call, so that a show event arriving during OnInitDialog does not run it
        // again.
        initialised_ = true;
        OnInitDialog();
        // The window took its size before OnInitDialog filled it in (a question's text, say).
        GrowToContent(*this);
    }
    QDialog::showEvent(event);
}

void HelpDialog::OnHelp() {
    ShowDialogHelp(dialogId_);
}

void HelpDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        event->accept();
        return;
    }
    // Other keys, F1 with a modifier included, keep QDialog's handling, such as Escape to reject.
    QDialog::keyPressEvent(event);
}
