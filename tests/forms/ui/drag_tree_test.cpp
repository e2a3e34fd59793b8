// The drag tree under synthetic mouse and key events: beginning a drag, the drop target, releases over
// the dragged node, outside the control and before any target, scrolling beyond the edges, Ctrl, the
// right button, and a drop in the template tree.
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CDragTreeCtrl.h"
#include "forms/ui/FugenschemataTreeCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

/// A drag tree that records its drops.
class RecordingDragTree : public CDragTreeCtrl {
public:
    // Holds one pair per drop in the order they happened, the target's caption first and the
    // dragged node's second.
    std::vector<std::pair<QString, QString>> drops;

protected:
    // Keeps captions instead of item pointers, so an entry can still be compared after the tree
    // has changed. Both items are dereferenced, so the base class must call this with a real
    // target.
    void OnDrop(QTreeWidgetItem* target, QTreeWidgetItem* dragged) override {
        drops.emplace_back(target->text(0), dragged->text(0));
    }
};

// Delivers one mouse event straight to `widget`, with `at` in that widget's own coordinates.
// `button` is the button that changed, and is Qt::NoButton for a move; `buttons` is what is held
// once the event has happened, so a left release passes Qt::LeftButton and Qt::NoButton. The
// desktop's real cursor does not move.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons, Qt::NoModifier);
    // sendEvent() handles the event before it returns, so a case can check the tree's state on the
    // next line without running the event loop.
    QApplication::sendEvent(&widget, &event);
}

// Puts the tree into a shown window and offers the steps of a drag as helpers. All points are in
// viewport coordinates, because the mouse events go to the viewport and not to the tree widget
// itself.
class DragTreeTest : public ::testing::Test {
protected:
    DragTreeTest() {
        window.resize(300, 400);
        auto* layout = new QVBoxLayout(&window);
        // The wide margins keep points 20 to 30 pixels beyond the tree's edges inside the window,
        // so "outside the control" is tested without leaving the window.
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(&tree);
        tree.setHeaderHidden(true);
        // Forty collapsed nodes do not fit into the roughly 320 pixels left for the tree, which
        // gives the scroll bar a range. Each node has a child so that Ctrl has something to open.
        for (int i = 0; i < 40; ++i) {
            auto* item = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Node %1").arg(i)));
            new QTreeWidgetItem(item, QStringList(QStringLiteral("Child %1").arg(i)));
        }
        // The layout gives the tree its final size when the window is shown; item rectangles asked
        // for earlier could be wrong.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget& View() { return *tree.viewport(); }
    // Depends on the current scroll position, so ask again after scrolling instead of keeping the
    // point. The row must be in view for the result to be a usable mouse position.
    QPoint CenterOf(int row) { return tree.visualItemRect(tree.topLevelItem(row)).center(); }
    /// Presses on node `row` and moves far enough to begin dragging it.
    void StartDrag(int row) {
        const QPoint at = CenterOf(row);
        SendMouse(View(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Two pixels more than the platform's drag distance, so a distance of 10 gives a move of
        // 12. The move is sideways and therefore stays on the same row.
        SendMouse(View(), QEvent::MouseMove, at + QPoint(QApplication::startDragDistance() + 2, 0),
                  Qt::NoButton, Qt::LeftButton);
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(tree.IsDragging());
    }
    void MoveTo(QPoint at) { SendMouse(View(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) {
        SendMouse(View(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // The layout makes the tree a child of the window, so the window must be declared first.
    // Members are destroyed in reverse order: the tree goes first and detaches itself. The other
    // way round the window would delete a child that was not allocated with new.
    QWidget window;
    RecordingDragTree tree;
};

TEST_F(DragTreeTest, DragShowsThePictureGrabsTheMouseAndDropsOnTheTarget) {
    StartDrag(1);
    EXPECT_EQ(tree.GetDragItem(), tree.topLevelItem(1));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1));
    ASSERT_NE(tree.GetDragImage(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), &View());
    MoveTo(CenterOf(3));
    // The tick is called directly so that the case need not wait for the real timer. The drop
    // target is expected after the tick, not after the move alone.
    tree.OnDragTimer();
    EXPECT_EQ(tree.GetDropTarget(), tree.topLevelItem(3));
    EXPECT_EQ(tree.topLevelItem(3)->background(0).color(), tree.palette().color(QPalette::Highlight));
    // pos() is the picture's top left corner, so it is the corner and not the centre that follows
    // the cursor.
    EXPECT_EQ(tree.GetDragImage()->pos(), CenterOf(3));
    Release(CenterOf(3));
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(tree.GetDragImage(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // An empty QVariant means the highlight role was removed altogether; a node painted back in
    // some ordinary colour would fail here.
    EXPECT_EQ(tree.topLevelItem(3)->data(0, Qt::BackgroundRole), QVariant());
    ASSERT_EQ(tree.drops.size(), 1u);
    EXPECT_EQ(tree.drops[0], std::make_pair(QStringLiteral("Node 3"), QStringLiteral("Node 1")));
    // The drop leaves the dragged node current, not the target.
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1));
}

TEST_F(DragTreeTest, ReleaseOverItselfOrWithoutTargetDropsNothing) {
    StartDrag(2);
    MoveTo(CenterOf(2));
    tree.OnDragTimer();
    // The dragged node may become the target during the drag; it is at the release that dropping
    // on itself is refused.
    EXPECT_EQ(tree.GetDropTarget(), tree.topLevelItem(2));
    Release(CenterOf(2));
    // No node was under the cursor before the release (it went straight out of the control).
    StartDrag(2);
    MoveTo(QPoint(-20, CenterOf(2).y()));
    Release(QPoint(-20, CenterOf(2).y()));
    // `drops` is not cleared between the two drags, so this one check covers both.
    EXPECT_TRUE(tree.drops.empty());
}

TEST_F(DragTreeTest, LastTargetKeptOutsideTheControl) {
    StartDrag(0);
    MoveTo(CenterOf(4));
    tree.OnDragTimer();
    // 25 pixels to the right of the viewport, level with Node 4, where no node lies under the
    // cursor.
    const QPoint outside(View().width() + 25, CenterOf(4).y());
    MoveTo(outside);
    tree.OnDragTimer();
    EXPECT_EQ(tree.GetDropTarget(), tree.topLevelItem(4));
    // The release is outside as well, so the drop has to use the target remembered from the tick
    // over Node 4.
    Release(outside);
    ASSERT_EQ(tree.drops.size(), 1u);
    EXPECT_EQ(tree.drops[0].first, QStringLiteral("Node 4"));
}

TEST_F(DragTreeTest, ScrollsOneNodePerTickBeyondTheEdges) {
    QScrollBar& bar = *tree.verticalScrollBar();
    // The steps below reach value 2; with a shorter range the bar would stop early and the counts
    // would mean nothing.
    ASSERT_GT(bar.maximum(), 2);
    StartDrag(0);
    // QRect::bottom() is the last pixel row inside the viewport. From there a distance of 10 does
    // not scroll yet and 11 does; at the top the same limit lies between y = -10 and y = -11.
    const int bottom = View().rect().bottom();
    MoveTo(QPoint(20, bottom + 10));
    tree.OnDragTimer();
    EXPECT_EQ(bar.value(), 0);
    MoveTo(QPoint(20, bottom + 11));
    tree.OnDragTimer();
    EXPECT_EQ(bar.value(), 1);
    // No move comes before this tick: the tree goes on scrolling from the last known position
    // while the mouse rests.
    tree.OnDragTimer();
    EXPECT_EQ(bar.value(), 2);
    MoveTo(QPoint(20, -10));
    tree.OnDragTimer();
    EXPECT_EQ(bar.value(), 2);
    MoveTo(QPoint(20, -11));
    tree.OnDragTimer();
    EXPECT_EQ(bar.value(), 1);
    // Up to the end and not beyond.
    MoveTo(QPoint(20, bottom + 30));
    // One hundred ticks are more than forty collapsed nodes can need, so the surplus ticks show
    // that the bar stays at its maximum.
    for (int tick = 0; tick < 100; ++tick) {
        tree.OnDragTimer();
    }
    EXPECT_EQ(bar.value(), bar.maximum());
    Release(QPoint(20, bottom + 30));
    // At each tick called here the cursor was outside the viewport and no node had been a target
    // before, so the release has nothing to drop on.
    EXPECT_TRUE(tree.drops.empty());
}

// Never calls OnDragTimer() itself. qWaitFor() runs the event loop until the target appears or ten
// seconds have passed, which proves that beginning a drag starts the timer.
TEST_F(DragTreeTest, TimerHighlightsByItself) {
    StartDrag(0);
    MoveTo(CenterOf(2));
    // Only the drag timer sets the target here; on a loaded machine its ticks may come late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.GetDropTarget() == tree.topLevelItem(2); }, 10000));
    Release(CenterOf(2));
}

TEST_F(DragTreeTest, RightButtonCancels) {
    StartDrag(5);
    MoveTo(CenterOf(1));
    tree.OnDragTimer();
    // The left button is still held when the right one goes down, hence both in the button state.
    SendMouse(View(), QEvent::MouseButtonPress, CenterOf(1), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(tree.GetDragImage(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(5));
    EXPECT_EQ(tree.topLevelItem(1)->data(0, Qt::BackgroundRole), QVariant());
    // The left button comes up after the cancel, over a node that had been the target; this late
    // release must not count as a drop.
    Release(CenterOf(1));
    EXPECT_TRUE(tree.drops.empty());
}

TEST_F(DragTreeTest, ControlOpensAndClosesTheTarget) {
    StartDrag(0);
    MoveTo(CenterOf(3));
    tree.OnDragTimer();
    // One event object is sent twice: the first press opens Node 3, the second closes it, and the
    // drag goes on through both.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(&tree, &control);
    EXPECT_TRUE(tree.topLevelItem(3)->isExpanded());
    QApplication::sendEvent(&tree, &control);
    EXPECT_FALSE(tree.topLevelItem(3)->isExpanded());
    EXPECT_TRUE(tree.IsDragging());
    // Other keys do nothing while dragging.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&tree, &down);
    // Without a drag the Down key would have moved the current item to Node 1.
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    // The wheel scrolls during a drag.
    QWheelEvent wheel(QPointF(20, 20), QPointF(tree.mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, -120),
                      Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &wheel);
    // An angle delta of -120 is one wheel notch downwards, so any value above zero will do; how
    // many rows a notch scrolls depends on the system's settings.
    EXPECT_GT(tree.verticalScrollBar()->value(), 0);
    EXPECT_NE(tree.GetDragImage(), nullptr);
    // Ends the drag, and with it the mouse grab, before the fixture is torn down.
    Release(QPoint(20, 20));
}

// Runs a drag through the real template tree, where a drop has to change both the schema nodes and
// the items that show them. The second part of the first template's first child is dropped on the
// first part of the same child in the second template.
TEST(TemplateTreeDragTest, DroppedPartMovesIntoTheOtherTemplate) {
    Formschemaliste shipped;
    ASSERT_TRUE(shipped.LoadFromFile(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml"));
    FugenschemataTreeCtrl control;
    control.resize(400, 800);
    FugenschemataTree& tree = control.GetTree();
    tree.FillTree(shipped, "");
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    SchemaTreeNode& first = *tree.GetRoot()->GetChild(0);
    SchemaTreeNode& second = *tree.GetRoot()->GetChild(1);
    // Both parts must be in view, since their item rectangles supply the mouse positions below.
    tree.MakeVisible(*first.GetChild(0)->GetChild(1));
    tree.MakeVisible(*second.GetChild(0)->GetChild(0));
    const int firstCount = first.GetChild(0)->GetChildCount();
    const int secondCount = second.GetChild(0)->GetChildCount();
    // The voice is noted before the drop and serves to recognise the moved part afterwards, when
    // its old place in the first template is gone.
    const int draggedVoice = first.GetChild(0)->GetChild(1)->AsPart()->Themastimme;
    QWidget& view = *control.viewport();
    const QPoint from = control.visualItemRect(control.ItemOf(first.GetChild(0)->GetChild(1))).center();
    const QPoint to = control.visualItemRect(control.ItemOf(second.GetChild(0)->GetChild(0))).center();
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
              Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    control.OnDragTimer();
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(first.GetChild(0)->GetChildCount(), firstCount - 1);
    ASSERT_EQ(second.GetChild(0)->GetChildCount(), secondCount + 1);
    // The part lands at index 0, in front of the node it was dropped on, and not at the end.
    EXPECT_EQ(second.GetChild(0)->GetChild(0)->AsPart()->Themastimme, draggedVoice);
    EXPECT_EQ(tree.GetSelected(), second.GetChild(0)->GetChild(0));
    EXPECT_EQ(control.currentItem(), control.ItemOf(tree.GetSelected()));
    // Checks the widget's own items: the top item stands for the root, its child 1 for the second
    // template. A model change that did not reach the display would pass the counts above and fail
    // here.
    EXPECT_EQ(control.topLevelItem(0)->child(1)->child(0)->childCount(), secondCount + 1);
}

} // namespace
