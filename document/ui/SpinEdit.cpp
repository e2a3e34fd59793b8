// The integer edit with range-bound arrows.
#include "document/ui/SpinEdit.h"

#include "platform/AsciiText.h"

#include <QLineEdit>
#include <algorithm>

// Steps the number that begins the text and holds the result within the range. The range binds the
// arrows alone: SetValue shows what it is given, and typing is limited only by the digits filter.
SpinEdit::SpinEdit(int low, int high, QWidget* parent) : QAbstractSpinBox(parent), low_(low), high_(high) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void SpinEdit::SetRange(int low, int high) {
    low_ = std::min(low, high);
    high_ = std::max(low, high);
}

void SpinEdit::SetValue(int value) {
    lineEdit()->setText(QString::number(value));
}

void SpinEdit::stepBy(int steps) {
    // Adding in long long lets an int-sized number pass the int limits before the clamp. With a
    // range of 1 to 10, "250" stepped down gives 249, then 10.
    const long long current = platform::ParseLeadingInt(text().toStdString());
    SetValue(static_cast<int>(std::clamp<long long>(current + steps, low_, high_)));
    selectAll();
}

QValidator::State SpinEdit::validate(QString& input, int& position) const {
    (void)position;
    if (digitsOnly_) {
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return QValidator::Invalid;
            }
        }
    }
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString& input) const {
    (void)input;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}
