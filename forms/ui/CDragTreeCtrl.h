// A tree control whose nodes are moved by dragging them with the left mouse button.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QTreeWidget>

class QLabel;

/// A tree whose nodes the user drags with the left button onto another node; what a drop means is the
/// derived class's `OnDrop`. The drag is the control's own, not the platform's drag and drop: the mouse
/// is grabbed and the cursor hidden, the node's picture follows the cursor, a 25 ms timer highlights the
/// node under the cursor as drop target (kept when the cursor leaves the control) and scrolls the tree
/// while the cursor is held beyond its edges, Ctrl opens or closes the drop target, the left button
/// drops and the right button cancels.
class CDragTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kTimerPeriodMs = 25;
    /// How far beyond the top or bottom edge the cursor must be held before the tree scrolls.
    static constexpr int kScrollMargin = 10;

    explicit CDragTreeCtrl(QWidget* parent = nullptr);
    ~CDragTreeCtrl() override;

    bool IsDragging() const { return dragging_; }
    QTreeWidgetItem* GetDragItem() const { return dragItem_; }
    QTreeWidgetItem* GetDropTarget() const { return dropTarget_; }
    /// The drag picture while a drag runs (a child of the viewport), else null.
    const QLabel* GetDragImage() const { return dragImage_; }

    /// Starts dragging `item` from `at` (viewport coordinates); nothing without an item or a picture.
    void BeginDrag(QTreeWidgetItem* item, const QPoint& at);
    /// One tick of the drag timer.
    void OnDragTimer();

protected:
    /// A completed drop of `dragged` onto `target`, two different nodes, after the drag was cleaned up.
    virtual void OnDrop(QTreeWidgetItem* target, QTreeWidgetItem* dragged) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// Stops the timer, releases the mouse, shows the cursor, removes the picture and the highlight.
    void CleanUp();
    void SetHighlight(QTreeWidgetItem* item, bool on);
    /// Scrolls one node up or down, or one line sideways, while the cursor is beyond an edge.
    void ScrollBeyondEdges(const QPoint& at);

    QTimer timer_;
    bool dragging_ = false;
    QLabel* dragImage_ = nullptr;
    QTreeWidgetItem* dragItem_ = nullptr;
    QTreeWidgetItem* dropTarget_ = nullptr;
    QTreeWidgetItem* pressItem_ = nullptr;
    QPoint pressAt_;
    QPoint cursorAt_; ///< last cursor position in viewport coordinates
};
