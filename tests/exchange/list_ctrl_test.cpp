// Tests of the report list with in-cell combo boxes, driven by scripted clicks and keys.
#include "exchange/ui/CListCtrlEx.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <vector>

namespace {

// Exercises a tree list whose cells can open a combo box, and checks when a combo box opens, what
// closes it and what is then reported. The fixture builds three rows with a combo box in column 1,
// editable in row 2 only, and each reported choice is appended to a shared vector of this type.
// Tests open a combo box by mouse, key or ShowCombo, finish with Pick, and compare the cell text
// with the recorded choices. The drop-down must be open before Pick is called.
struct Choice {
    int row;
    int column;
    QString text;
    int index;
    void* owner;
};

class ListCtrlTest : public ::testing::Test {
protected:
    ListCtrlTest() {
        list.resize(300, 200);
        list.InsertColumn(0, "Source", 120);
        list.InsertColumn(1, "Target", 120);
        for (int row = 0; row < 3; ++row) {
            list.InsertItem(row, QString("row %1").arg(row));
            // The text "---" becomes entry 0, so the voices added below are entries 1 to 4: Alto
            // is 2 and Bass is 4.
            list.SetComboItem(
                row, 1, "---", row == 2,
                [this](int r, int c, const QString& t, int i, void* o) {
                    choices.push_back({r, c, t, i, o});
                },
                &owner);
            for (const char* text : {"Soprano", "Alto", "Tenor", "Bass"}) {
                list.AddComboString(row, 1, text);
            }
        }
        list.show();
        Activate();
    }

    /// The offscreen platform does not always give the window back its activation when a drop-down
    /// closes; a person's desktop does.
    void Activate() {
        list.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&list));
    }

    QPoint CellCentre(int row, int column) const {
        return list.visualRect(list.model()->index(row, column)).center();
    }
    void DoubleClick(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        // The plain click comes first because the tree view accepts a double click only on the
        // cell that was pressed last; otherwise it handles it as a simple press.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, CellCentre(row, column));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, modifiers, CellCentre(row, column));
    }
    /// Picks entry `index` in the open drop-down (Return), or closes it without a choice (Escape).
    void Pick(CListCtrlEx::CListComboBox* combo, int index) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(combo->view()->isVisible());
        if (index >= 0) {
            // Moving the view's current index only highlights the entry; the Return key is what
            // makes it a choice.
            combo->view()->setCurrentIndex(combo->model()->index(index, 0));
            QTest::keyClick(combo->view(), Qt::Key_Return);
        } else {
            QTest::keyClick(combo->view(), Qt::Key_Escape);
        }
        // Runs the event loop briefly so that the closing of the drop-down and the focus change
        // are handled before the test looks at the result.
        QTest::qWait(20);
    }

    CListCtrlEx list;
    int owner = 0;
    std::vector<Choice> choices;
};

TEST_F(ListCtrlTest, CellsWithoutComboBoxesAreRefused) {
    EXPECT_EQ(list.AddComboString(0, 0, "x"), -3);
    EXPECT_EQ(list.FindComboSelection(0, 0), -2);
    // A row past the end gives the same -2 as a cell without a combo box.
    EXPECT_EQ(list.FindComboSelection(7, 1), -2);
    EXPECT_FALSE(list.ShowCombo(0, 0));
    EXPECT_EQ(list.FindComboColumn(0), 1);
    EXPECT_EQ(list.FindComboColumn(7), -1);
    // Must be ignored without an error: the cell has no combo box, so its text stays.
    list.SetComboSelection(0, 0, 1);
    EXPECT_EQ(list.GetItemText(0, 0), "row 0");
    EXPECT_EQ(list.SetComboItem(9, 1, "---", false, nullptr, nullptr), 0) << "no such row";
    EXPECT_EQ(list.SetComboItem(0, 20, "---", false, nullptr, nullptr), 0) << "20 columns at most";
}

TEST_F(ListCtrlTest, SelectionFollowsTheCellTextByPrefix) {
    struct Case {
        QString cell;
        int expected;
    };
    // The cell text may be just the start of an entry, in any case: "T" finds Tenor at 3. Text
    // that fits no entry gives -1, distinct from the -2 for a cell without a combo box.
    const Case cases[] = {{"---", 0}, {"Alto", 2}, {"alt", 2}, {"BASS", 4}, {"T", 3}, {"Choir", -1}};
    for (const Case& c : cases) {
        list.SetItemText(0, 1, c.cell);
        EXPECT_EQ(list.FindComboSelection(0, 1), c.expected) << c.cell.toStdString();
    }
    list.SetComboSelection(1, 1, 3);
    EXPECT_EQ(list.GetItemText(1, 1), "Tenor");
    EXPECT_EQ(list.GetComboBox(1, 1)->currentIndex(), 3);
    list.SetComboSelection(1, 1, 9);
    EXPECT_EQ(list.GetItemText(1, 1), "Tenor") << "no such entry";
    // With a position given, the entry is inserted there and that position returned; Soprano moves
    // from 1 to 2.
    EXPECT_EQ(list.AddComboString(1, 1, "Choir", 1), 1);
    EXPECT_EQ(list.GetComboBox(1, 1)->itemText(1), "Choir");
}

TEST_F(ListCtrlTest, DoubleClickOpensTheCellsComboAndAChoiceIsReported) {
    // Counts the double clicks that the list still announces itself. One that opens a combo box is
    // consumed, so the count stays at 2 further down.
    QSignalSpy passedOn(&list, &QTreeWidget::itemDoubleClicked);
    DoubleClick(0, 0);
    EXPECT_EQ(passedOn.count(), 1) << "a cell without a combo box leaves the click to the list";
    DoubleClick(0, 1, Qt::ControlModifier);
    EXPECT_EQ(passedOn.count(), 2) << "so does a click with Ctrl";
    EXPECT_FALSE(list.GetComboBox(0, 1)->isVisible());

    DoubleClick(1, 1);
    EXPECT_EQ(passedOn.count(), 2);
    CListCtrlEx::CListComboBox* combo = list.GetComboBox(1, 1);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentIndex(), 0) << "the entry the cell shows";
    EXPECT_EQ(combo->geometry().left(), list.visualRect(list.model()->index(1, 1)).left());
    Pick(combo, 2);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].row, 1);
    EXPECT_EQ(choices[0].column, 1);
    EXPECT_EQ(choices[0].text, "Alto");
    EXPECT_EQ(choices[0].index, 2);
    EXPECT_EQ(choices[0].owner, &owner);
    EXPECT_EQ(list.GetItemText(1, 1), "Alto");
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_FALSE(combo->isVisible()) << "the focus went back to the list";
    EXPECT_EQ(list.window()->focusWidget(), &list);
}

TEST_F(ListCtrlTest, ADoubleClickAsTheWindowSystemDeliversItLeavesTheListOpen) {
    // Through the window, as a person's double click arrives: press, release, press (the double
    // click), release; once a drop-down is open, it takes the mouse.
    QWindow* window = list.window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Sent to the window, not the viewport, so Qt itself decides which widget gets each event; the
    // cell's centre therefore has to be mapped to window coordinates.
    QTest::mouseDClick(window, Qt::LeftButton, {}, list.viewport()->mapTo(list.window(), CellCentre(1, 1)));
    QCoreApplication::processEvents();
    CListCtrlEx::CListComboBox* combo = list.GetComboBox(1, 1);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_TRUE(combo->view()->isVisible()) << "the release that ends the double click does not close it";
    Pick(combo, 3);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].text, "Tenor");
}

TEST_F(ListCtrlTest, ClosingWithoutAChoiceWritesNothing) {
    ASSERT_TRUE(list.ShowCombo(0, 1));
    // In a combo box that is not editable one Escape closes the drop-down and hides the box. An
    // editable one needs two: the first closes only the drop-down.
    Pick(list.GetComboBox(0, 1), -1);
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(list.GetItemText(0, 1), "---");
    EXPECT_FALSE(list.GetComboBox(0, 1)->isVisible());
    // An editable combo box closed with Escape writes nothing either, what ever its field holds, and
    // keeps its edit field for typing.
    ASSERT_TRUE(list.ShowCombo(2, 1));
    CListCtrlEx::CListComboBox* editable = list.GetComboBox(2, 1);
    editable->lineEdit()->setText("Choir");
    Pick(editable, -1);
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(list.GetItemText(2, 1), "---");
    EXPECT_TRUE(editable->isVisible());
    // Escape in the edit field gives up: the cell stays, the combo box goes.
    QTest::keyClick(editable, Qt::Key_Escape);
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(list.GetItemText(2, 1), "---");
    EXPECT_FALSE(editable->isVisible());
}

TEST_F(ListCtrlTest, TypedTextInAnEditableComboBecomesTheCellText) {
    ASSERT_TRUE(list.ShowCombo(2, 1));
    CListCtrlEx::CListComboBox* editable = list.GetComboBox(2, 1);
    Pick(editable, -1);
    ASSERT_TRUE(editable->isVisible());
    // Selecting the old text makes the typing replace it; otherwise the field would keep its "---"
    // as well.
    editable->lineEdit()->selectAll();
    QTest::keyClicks(editable, "Choir");
    EXPECT_TRUE(choices.empty()) << "typing is no choice yet";
    QTest::keyClick(editable, Qt::Key_Return);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].row, 2);
    EXPECT_EQ(choices[0].column, 1);
    EXPECT_EQ(choices[0].text, "Choir");
    // Typed text that matches no entry is reported with index -1, so a callback has to use the
    // text and not the index.
    EXPECT_EQ(choices[0].index, -1);
    EXPECT_EQ(list.GetItemText(2, 1), "Choir");
    EXPECT_EQ(editable->GetTypedText(), "Choir");
    EXPECT_FALSE(editable->isVisible());
    // An entry chosen from the list of an editable combo box is reported with its index.
    ASSERT_TRUE(list.ShowCombo(2, 1));
    // Bass is still entry 4, so the typed "Choir" has not shifted the entries.
    Pick(editable, 4);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].text, "Bass");
    EXPECT_EQ(choices[1].index, 4);
    EXPECT_EQ(list.GetItemText(2, 1), "Bass");
}

TEST_F(ListCtrlTest, TheComboGoesWhenAnotherControlTakesTheFocus) {
    ASSERT_TRUE(list.ShowCombo(2, 1));
    CListCtrlEx::CListComboBox* editable = list.GetComboBox(2, 1);
    Pick(editable, -1);
    ASSERT_TRUE(editable->isVisible());
    // The window losing its activation keeps the combo box for its return.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The event is sent straight to the combo box, so only the reason it carries differs between
    // the two cases; the real focus does not move.
    QApplication::sendEvent(editable, &deactivated);
    EXPECT_TRUE(editable->isVisible());
    QFocusEvent elsewhere(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(editable, &elsewhere);
    EXPECT_FALSE(editable->isVisible());
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(list.GetItemText(2, 1), "---");
}

TEST_F(ListCtrlTest, F4AndSpaceOpenTheSelectedRowsCombo) {
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_Space}) {
        Activate();
        // Clearing the selection leaves the current row as it is. In the second round row 1 is
        // therefore still current but not selected, and the key must open nothing.
        list.clearSelection();
        list.setFocus();
        QTest::keyClick(&list, key);
        for (int row = 0; row < 3; ++row) {
            EXPECT_FALSE(list.GetComboBox(row, 1)->isVisible()) << "no row selected";
        }
        list.setCurrentItem(list.topLevelItem(1));
        QTest::keyClick(&list, key);
        CListCtrlEx::CListComboBox* combo = list.GetComboBox(1, 1);
        ASSERT_TRUE(combo->isVisible()) << key;
        Pick(combo, -1);
        EXPECT_FALSE(combo->isVisible());
    }
}

TEST_F(ListCtrlTest, AComboAtTheRightEdgeIsCutThere) {
    // The columns now take 240 + 200 = 440 pixels in a list 300 wide, so the second one runs past
    // the right edge.
    list.setColumnWidth(0, 240);
    list.setColumnWidth(1, 200);
    ASSERT_TRUE(list.ShowCombo(0, 1));
    CListCtrlEx::CListComboBox* combo = list.GetComboBox(0, 1);
    // Read after ShowCombo, so that a scroll made while opening would be included.
    const int left = list.visualRect(list.model()->index(0, 1)).left();
    EXPECT_EQ(combo->geometry().left(), left);
    // QRect::right() is the last pixel inside, left + width - 1, hence the + 1 to compare it with
    // a width.
    EXPECT_EQ(combo->geometry().right() + 1, list.viewport()->width());
    Pick(combo, -1);
}

} // namespace
