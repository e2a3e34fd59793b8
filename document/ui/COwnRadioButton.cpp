// The picture button.
#include "document/ui/COwnRadioButton.h"

#include <QPainter>

// Draws a button as one of two pictures, picked by a flag of its own. SetBitmaps stores the
// pictures and sizes the widget, SetChecked changes the flag, and paintEvent reads both.
COwnRadioButton::COwnRadioButton(QWidget* parent) : QAbstractButton(parent) {
    // Not opaque: Qt paints what lies beneath the button first, so the picture shows through.
    setAutoFillBackground(false);
}

void COwnRadioButton::SetBitmaps(const QPixmap& unchecked, const QPixmap& checked) {
    hasUnchecked_ = !unchecked.isNull();
    unchecked_ = unchecked;
    checkedImage_ = checked;
    resize(hasUnchecked_ ? unchecked_.size() : checkedImage_.size());
}

void COwnRadioButton::SetChecked(bool checked) {
    checked_ = checked;
    repaint();
}

QSize COwnRadioButton::sizeHint() const {
    return hasUnchecked_ ? unchecked_.size() : checkedImage_.size();
}

void COwnRadioButton::paintEvent(QPaintEvent* event) {
    (void)event;
    const QPixmap* image = checked_ ? &checkedImage_ : (hasUnchecked_ ? &unchecked_ : nullptr);
    // A checked button with a null checked picture also draws nothing; it does not fall back to
    // the unchecked one.
    if (image == nullptr || image->isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, *image);
}
