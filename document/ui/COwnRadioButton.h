// A button drawn entirely as a picture, which keeps its own checked state.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

/// A button that shows its checked picture while checked and its unchecked picture (when it has one)
/// otherwise, copied unscaled to its top left corner. It paints no background: unchecked and without
/// an unchecked picture, it shows whatever lies beneath it. The checked state is the button's own
/// (SetChecked), not Qt's checkable state; a click only emits clicked().
class COwnRadioButton : public QAbstractButton {
public:
    explicit COwnRadioButton(QWidget* parent = nullptr);

    /// A null unchecked picture means none. The button takes the size of the unchecked picture when
    /// there is one, else of the checked picture; its position stays.
    void SetBitmaps(const QPixmap& unchecked, const QPixmap& checked);
    /// Stores the state and repaints at once.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool checked_ = false;
    bool hasUnchecked_ = false;
    QPixmap unchecked_;
    QPixmap checkedImage_;
};
