// An integer edit with up and down arrows that step within a range, while typing stays free.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>

/// An edit with arrows attached to its right. The arrows (and the arrow keys) step the number the
/// text begins with by one, kept within the range; any text may be typed (or only digits, when asked),
/// so a value outside the range reaches the page's own check, which says what is allowed.
class SpinEdit : public QAbstractSpinBox {
public:
    SpinEdit(int low, int high, QWidget* parent = nullptr);

    void SetRange(int low, int high);
    void SetValue(int value);
    /// Lets only digits be typed (a field of a plain count).
    void SetDigitsOnly(bool on) { digitsOnly_ = on; }
    /// The edit inside, for reading and range messages.
    QLineEdit& Edit() const { return *lineEdit(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int low_;
    int high_;
    bool digitsOnly_ = false;
};
