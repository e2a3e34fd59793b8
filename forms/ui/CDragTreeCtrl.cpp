// The drag tree: begin, timer ticks with highlight and edge scrolling, Ctrl, drop and cancel.
#include "forms/ui/CDragTreeCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

// Runs a drag as a small state machine on the tree's own mouse events. A left press remembers the
// node, a move far enough starts the drag, and from then on moves only record the cursor while the
// timer picks the drop target and scrolls. Drop and cancel both go through CleanUp, which leaves
// the item pointers for its caller to use and reset. The tree's own drag and drop is switched off
// so that it does not compete for the same gestures.
CDragTreeCtrl::CDragTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    timer_.setInterval(kTimerPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &CDragTreeCtrl::OnDragTimer);
}

CDragTreeCtrl::~CDragTreeCtrl() = default;

void CDragTreeCtrl::BeginDrag(QTreeWidgetItem* item, const QPoint& at) {
    if (item == nullptr || dragging_) {
        return;
    }
    // Selecting comes before the grab, so the picture shows the node as the current one.
    setCurrentItem(item);
    dragItem_ = item;
    const QRect area = visualItemRect(item);
    // A node inside a collapsed parent has an empty rectangle; it yields no picture and therefore
    // no drag.
    const QPixmap picture = area.isEmpty() ? QPixmap() : viewport()->grab(area);
    if (picture.isNull()) {
        return;
    }
    dragImage_ = new QLabel(viewport());
    dragImage_->setPixmap(picture);
    // The pixmap's size is in device pixels, the label's in logical ones: 200 x 40 at a ratio of 2
    // gives 100 x 20.
    dragImage_->resize(picture.size() / picture.devicePixelRatio());
    dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragImage_->move(at);
    dragImage_->show();
    dragging_ = true;
    cursorAt_ = at;
    // With the mouse grabbed, moves outside the viewport still arrive, which the scrolling beyond
    // the edges depends on.
    viewport()->grabMouse(Qt::BlankCursor);
    dropTarget_ = nullptr;
    timer_.start();
}

void CDragTreeCtrl::SetHighlight(QTreeWidgetItem* item, bool on) {
    if (item == nullptr) {
        return;
    }
    for (int column = 0; column < columnCount(); ++column) {
        if (on) {
            item->setBackground(column, palette().brush(QPalette::Highlight));
            item->setForeground(column, palette().brush(QPalette::HighlightedText));
        } else {
            // An invalid value removes the role's data, so the view falls back to its normal
            // colours.
            item->setData(column, Qt::BackgroundRole, QVariant());
            item->setData(column, Qt::ForegroundRole, QVariant());
        }
    }
}

void CDragTreeCtrl::OnDragTimer() {
    if (!dragging_) {
        return;
    }
    const QPoint at = cursorAt_;
    QTreeWidgetItem* under = viewport()->rect().contains(at) ? itemAt(at) : nullptr;
    if (under != nullptr) {
        // Work is done only when the node changes; on the first change dropTarget_ is null, which
        // SetHighlight accepts.
        if (under != dropTarget_) {
            dragImage_->hide();
            scrollToItem(under);
            SetHighlight(dropTarget_, false);
            SetHighlight(under, true);
            dropTarget_ = under;
            dragImage_->show();
        }
    } else {
        ScrollBeyondEdges(at);
    }
    // Scrolling can shift the viewport's child widgets, so each tick puts the picture back at the
    // cursor.
    dragImage_->move(at);
}

void CDragTreeCtrl::ScrollBeyondEdges(const QPoint& at) {
    const QRect client = viewport()->rect();
    const QScrollBar& vertical = *verticalScrollBar();
    QTreeWidgetItem* first = itemAt(QPoint(0, 0));
    // The margin applies vertically only: with the top at 0, scrolling starts at y = -11, not at
    // -10. A value of 0 means there is nothing above.
    if (at.y() < client.top() - kScrollMargin && vertical.value() != 0 && first != nullptr) {
        if (QTreeWidgetItem* above = itemAbove(first); above != nullptr) {
            dragImage_->hide();
            scrollToItem(above);
            dragImage_->show();
        }
    } else if (at.y() > client.bottom() + kScrollMargin && vertical.value() != vertical.maximum() &&
               first != nullptr) {
        // The node just below the last one wholly seen: making it visible scrolls by one node.
        const int rowHeight = std::max(1, visualItemRect(first).height());
        QTreeWidgetItem* below = first;
        // Rows are taken to be as high as the first: a view of 200 with rows of 20 makes 10 steps,
        // from row 0 to row 10, the first one out of sight. The walk ends with null if the tree
        // ends earlier.
        for (int step = client.height() / rowHeight; step > 0 && below != nullptr; --step) {
            below = itemBelow(below);
        }
        if (below != nullptr) {
            dragImage_->hide();
            scrollToItem(below);
            dragImage_->show();
        }
    }
    // Checked apart from the vertical case, so a cursor beyond a corner scrolls both ways in one
    // tick.
    QScrollBar& horizontal = *horizontalScrollBar();
    if (at.x() < client.left() && horizontal.value() != 0) {
        dragImage_->hide();
        horizontal.triggerAction(QAbstractSlider::SliderSingleStepSub);
        dragImage_->show();
    } else if (at.x() > client.right() && horizontal.value() != horizontal.maximum()) {
        dragImage_->hide();
        horizontal.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        dragImage_->show();
    }
}

// dropTarget_ must still be set here, since its highlight is removed last; callers clear it only
// afterwards.
void CDragTreeCtrl::CleanUp() {
    timer_.stop();
    viewport()->releaseMouse();
    dragging_ = false;
    delete dragImage_;
    dragImage_ = nullptr;
    SetHighlight(dropTarget_, false);
}

void CDragTreeCtrl::mousePressEvent(QMouseEvent* event) {
    // While a drag runs, presses are kept from the base class, which would otherwise change the
    // selection.
    if (dragging_) {
        if (event->button() == Qt::RightButton) {
            // The right button cancels the drag; it opens no menu while it does.
            CleanUp();
            setCurrentItem(dragItem_);
            scrollToItem(dragItem_);
            dropTarget_ = nullptr;
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->position().toPoint();
        pressItem_ = itemAt(pressAt_);
    }
}

void CDragTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        cursorAt_ = at;
        dragImage_->move(at);
        event->accept();
        return;
    }
    // The distance is the sum of both axes: with a start distance of 10, 6 across and 4 down begin
    // a drag. A press on empty space left pressItem_ null and starts none.
    if ((event->buttons() & Qt::LeftButton) != 0 && pressItem_ != nullptr &&
        (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem* item = pressItem_;
        // Cleared before the attempt, so a drag that finds no picture is not tried again until the
        // next press.
        pressItem_ = nullptr;
        BeginDrag(item, pressAt_);
        cursorAt_ = at;
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CDragTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    pressItem_ = nullptr;
    if (dragging_ && event->button() == Qt::LeftButton) {
        CleanUp();
        // Both pointers are copied and the members cleared before OnDrop, so no member refers to a
        // node the drop deletes.
        QTreeWidgetItem* target = dropTarget_;
        QTreeWidgetItem* dragged = dragItem_;
        dropTarget_ = nullptr;
        setCurrentItem(dragged);
        // The drop may delete both items.
        dragItem_ = nullptr;
        if (target != nullptr && target != dragged) {
            OnDrop(target, dragged);
        }
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CDragTreeCtrl::keyPressEvent(QKeyEvent* event) {
    if (dragging_) {
        if (event->key() == Qt::Key_Control && dropTarget_ != nullptr) {
            dragImage_->hide();
            dropTarget_->setExpanded(!dropTarget_->isExpanded());
            // Repainted at once while the picture is hidden, so the changed tree is drawn before
            // the picture returns.
            viewport()->repaint();
            dragImage_->show();
        }
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CDragTreeCtrl::wheelEvent(QWheelEvent* event) {
    // dragImage_ is non-null only during a drag; the picture is hidden while the wheel scrolls the
    // rows under it.
    if (dragImage_ != nullptr) {
        dragImage_->hide();
        QTreeWidget::wheelEvent(event);
        dragImage_->show();
        return;
    }
    QTreeWidget::wheelEvent(event);
}
