// The score window's pointer: notes, rests, placeholders and bar lines by click, deleting with Shift,
// the plain click's row and drag marking, the hover mark, the cursor shapes and the focus; no entry runs a
// voice past the final bar line.
#include "model/app/CommandIds.h"
#include "tests/view/ViewInputFixture.h"
#include "view/ui/EntryCursors.h"

#include <QFocusEvent>
#include <functional>

namespace {

/// Four quarters in every voice, shown at zoom 100.
class PointerTest : public ViewInputTest {
protected:
    // Four quarters of 12 make each voice 48 long, the figure that the time checks below rest on.
    PointerTest() {
        for (int v = 0; v < 4; ++v) {
            AddNotes(v, 4, kQuarter);
        }
        ShowView(1200, 800);
        view->UpdateAfterEdit();
    }
    int X(int v, int i) const { return NoteAt(v, i).second; }
    // Distance from the upper staff to the lower one. Heights for the tenor and bass are the upper
    // staff's heights plus D().
    int D() const { return doc->GetStaffDistance(); }
};

TEST_F(PointerTest, AClickOnTheTopLineEntersF5AfterTheLastNote) {
    Choose(0, 3);
    Click(ClientOf(0, X(0, 3) + 40, 110));
    ASSERT_EQ(Count(0), 5);
    EXPECT_EQ(LineAndLength(0, 4), std::make_pair(18, 12));
    EXPECT_EQ(view->GetCursorIndex(), 4) << "the caret before the new note";
    // Before an element: the first at or after the click.
    Click(ClientOf(0, X(0, 1) - 3, 134));
    ASSERT_EQ(Count(0), 6);
    EXPECT_EQ(LineAndLength(0, 1), std::make_pair(10, 12));
}

TEST_F(PointerTest, ClicksCountOnlyInTheStaffOfTheCurrentVoice) {
    struct Case {
        const char* name;
        int voice;
        int x;
        int y;
        bool entered;
    };
    // Taken before the cases run. The count is read anew for each case because the accepted bass
    // click leaves a fifth note behind.
    const int after = X(0, 3) + 40;
    const Case cases[] = {
        {"the bass staff while the soprano is current", 0, after, D() + 110, false},
        {"the bass in its staff", 3, after, D() + 110, true},
        {"the tenor above its staff", 2, after, 150, false},
        {"left of x 50", 0, 45, 110, false},
        {"right of x 494", 0, 496, 110, false},
        {"two systems beyond the voice", 0, 200, 110 + 2 * 280, false},
    };
    for (const Case& c : cases) {
        Choose(c.voice, 3);
        const int count = Count(c.voice);
        // Heights above 400 stand for the third system. 110 + 2 * 280 = 670 becomes system 2 at
        // height 110, the same height in the staff as in the accepted range, so the click fails
        // for its system alone.
        const int system = c.y > 400 ? 2 : 0;
        Click(ClientOf(system, c.x, c.y > 400 ? c.y - 2 * 280 : c.y));
        EXPECT_EQ(Count(c.voice) > count, c.entered) << c.name;
    }
}

TEST_F(PointerTest, RestsPlaceholdersAndShiftClickDeletion) {
    Choose(1, 8);
    Click(ClientOf(0, X(1, 2) - 3, 130));
    ASSERT_EQ(Count(1), 5);
    EXPECT_TRUE(doc->GetNotePause(1, 2).IsRest());
    frame.OnPlaceholder();
    Click(ClientOf(0, X(1, 1) - 3, 130));
    EXPECT_TRUE(doc->GetNotePause(1, 1).IsPlaceholder());
    // The layout has to be brought up to date before X(1, 0) is read for the Shift clicks.
    view->UpdateAfterEdit();
    // Value 3 is a note and 8 a rest. With Shift held the chosen value does not matter: the alto's
    // six elements go down to five and then four, and nothing is entered.
    for (const int value : {3, 8}) {
        Choose(1, value);
        frame.SetPlaceholderMode(false);
        const int count = Count(1);
        Click(ClientOf(0, X(1, 0) + 1, 130), Qt::ShiftModifier);
        EXPECT_EQ(Count(1), count - 1) << "Shift deletes the nearest element, value " << value;
        EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoNoteDelete);
    }
}

TEST_F(PointerTest, APlainClickChoosesTheRowByItsHeight) {
    struct Case {
        int y;
        int row;
    };
    // D() + 170 is the first height of the symbol row and D() + 169 the last of the bass. The bass
    // case comes after the symbol row, so the row really has to change back.
    const Case cases[] = {{100, 0}, {150, 1}, {D() + 100, 2}, {D() + 150, 3}, {D() + 170, 5}, {D() + 169, 3}};
    for (const Case& c : cases) {
        // Switched on again before each click, so that a row other than the soprano must actively
        // clear it.
        frame.SetFermata(true);
        Click(ClientOf(0, X(0, 2) + 1, c.y));
        EXPECT_EQ(frame.GetInputVoice(), c.row) << c.y;
        EXPECT_EQ(frame.GetFermata(), c.row == 0) << "the fermata is the soprano's only, " << c.y;
        // In the symbol row the caret counts symbols, so note index 2 is checked for the voices
        // alone.
        if (c.row != CMainFrame_t::kSymbolRow) {
            EXPECT_EQ(view->GetCursorIndex(), 2) << c.y;
        }
    }
}

TEST_F(PointerTest, ADragMarksOnRelease) {
    struct Case {
        const char* name;
        int x1;
        int y1;
        int x2;
        int y2;
        int mask;
    };
    const int d = D();
    const int x1 = X(0, 1) - 10;
    const int x2 = X(0, 2) + 10;
    // The masks add up one bit per row: 1 soprano, 2 alto, 4 tenor, 8 bass, 16 symbol row. A drag
    // to D() + 180 is past the bass's last height of D() + 169 and so yields 31 instead of 15.
    const Case cases[] = {
        {"soprano down to the tenor: the four voices", x1, 100, x2, d + 100, 15},
        {"within the alto, 20 high", x1, 140, x2, 160, 2},
        {"below the bass: the symbol row too", x1, 100, x2, d + 180, 31},
        {"5 units: no marking", X(0, 1), 100, X(0, 1) + 5, 100, 0},
        {"7 units: a marking", X(0, 1), 100, X(0, 1) + 7, 100, 1},
    };
    for (const Case& c : cases) {
        // Without this a marking left by the case before could pass for the result of this one.
        view->ClearMarking();
        Drag(ClientOf(0, c.x1, c.y1), ClientOf(0, c.x2, c.y2));
        EXPECT_EQ(view->GetMarking().mask, c.mask) << c.name;
        EXPECT_EQ(view->HasMarking(), c.mask != 0) << c.name;
        EXPECT_FALSE(marking::HasMarking(view->GetDragRegion())) << "no region after the release: " << c.name;
    }
    // While the button is down the region shows once the pointer left the start by more than 4 units.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(0, x1, 100));
    // The region and the final marking have separate limits. A move of 4 units shows no region
    // yet, and one of 5 is already beyond that limit but, as the table shows, still leaves no
    // marking on release.
    Move(ClientOf(0, x1 + 4, 100), Qt::LeftButton);
    EXPECT_FALSE(marking::HasMarking(view->GetDragRegion()));
    Move(ClientOf(0, x2, d + 100), Qt::LeftButton);
    EXPECT_EQ(view->GetDragRegion().mask, 15);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(0, x2, d + 100));
}

TEST_F(PointerTest, BarLinesByClick) {
    frame.SelectBarLineKind(1);
    Click(ClientOf(0, X(0, 2) - 2, 100));
    ASSERT_EQ(doc->GetTaktstrichCount(), 1);
    // Two quarters stand before the click, 2 * 12 = 24, so the line goes in front of the third
    // note.
    EXPECT_EQ(doc->GetTaktstrichTime(0), 24U);
    EXPECT_EQ(doc->GetTaktstrichType(0), 1);
    EXPECT_FALSE(view->GetCaretPlacementFlag());
}

TEST_F(PointerTest, NothingWhileADocumentPlays) {
    Choose(0, 3);
    frame.SetPlayingDocument(doc.get());
    Click(ClientOf(0, X(0, 3) + 40, 110));
    // Entry was tried with a note value chosen. Without a value the pointer marks instead, so the
    // drag tests the other path. The playing document is cleared before the checks.
    Choose(0, CMainFrame_t::kNoValue);
    Drag(ClientOf(0, X(0, 1) - 10, 100), ClientOf(0, X(0, 2) + 10, 100));
    frame.ClearPlayingDocument(doc.get());
    EXPECT_EQ(Count(0), 4);
    EXPECT_FALSE(view->HasMarking());
}

TEST_F(PointerTest, TheHoverMarkShowsTheLedgerZones) {
    Choose(0, 3);
    Move(ClientOf(0, 200, 90));
    // The mark begins 10 above the pointer in both samples. Its five strokes, 6 apart, then lie at
    // 80, 86, 92, 98 and 104, just above the staff's top line at 110. An x of -1 means that no
    // mark is shown.
    EXPECT_EQ(view->GetInputState().hover, QPoint(200, 80));
    Move(ClientOf(0, 200, D() + 150));
    EXPECT_EQ(view->GetInputState().hover, QPoint(200, D() + 140));
    Move(ClientOf(0, 200, 120));
    EXPECT_EQ(view->GetInputState().hover.x(), -1) << "inside the staff";
    // The mark is raised again before the Leave event, and once more before Escape; otherwise the
    // -1 from the move into the staff would satisfy the checks.
    Move(ClientOf(0, 200, 90));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->viewport(), &leave);
    EXPECT_EQ(view->GetInputState().hover.x(), -1) << "gone when the pointer leaves";
    Move(ClientOf(0, 200, 90));
    Type(Qt::Key_Escape);
    EXPECT_EQ(view->GetInputState().hover.x(), -1) << "gone with the note value";
}

TEST_F(PointerTest, TheCursorShapeFollowsTheEntryState) {
    struct Case {
        int voice;
        int value;
        int barLine;
        bool placeholder;
        bool menu;
        int index;
    };
    const int none = CMainFrame_t::kNoBarLine;
    // Notes in voices 0 and 2 give their value as the index, and in voices 1 and 3 the value plus
    // 5: 3 becomes 8. The rest value 8 gives 13 even in the soprano. Bar line kinds 2 and 5 give
    // 19 and 22, as 17 belongs to the placeholder and kind 0 has 16. An open menu or the symbol
    // row gives 0, nothing chosen gives -1.
    const Case cases[] = {
        {0, 3, none, false, false, 3}, {1, 3, none, false, false, 8},  {2, 5, none, false, false, 5},
        {3, 1, none, false, false, 6}, {0, 8, none, false, false, 13}, {1, 6, none, false, false, 11},
        {5, 3, none, false, false, 0}, {0, 3, none, false, true, 0},   {0, 0, 0, false, false, 16},
        {0, 0, 2, false, false, 19},   {0, 0, 5, false, false, 22},    {0, 0, 1, false, true, 0},
        {0, 0, none, true, false, 17}, {0, 0, none, false, false, -1},
    };
    for (const Case& c : cases) {
        frame.SetInputVoice(c.voice);
        frame.SetNoteValue(c.value);
        frame.SetBarLineKind(c.barLine);
        frame.SetPlaceholderMode(c.placeholder);
        view->GetInputState().contextMenuOpen = c.menu;
        EXPECT_EQ(view->GetEntryCursorIndex(), c.index)
            << "voice " << c.voice << " value " << c.value << " bar line " << c.barLine;
    }
}

TEST_F(PointerTest, TheFocusMakesAndDestroysTheCaret) {
    // The zoom is set before the focus arrives, so the caret has to be created in the size for 150
    // and not for 100.
    view->SetZoom(150);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(view.get(), &in);
    EXPECT_TRUE(view->HasFocusFlag());
    EXPECT_TRUE(view->GetCaret().IsShown());
    EXPECT_EQ(view->GetCaret().Size(), CVarnelView::CaretSizeAt(150));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(view.get(), &out);
    EXPECT_FALSE(view->HasFocusFlag());
    // IsPresent() goes further than IsShown(): on losing the focus the caret is destroyed, not
    // just hidden.
    EXPECT_FALSE(view->GetCaret().IsPresent());
}

TEST_F(PointerTest, PointsAndCoordinates) {
    view->SetZoom(200);
    view->RepaintScore();
    EXPECT_EQ(view->DocToDevice(QPoint(100, 50)), QPoint(200, 100));
    // Halves are rounded up at zoom 200: 201 / 2 = 100.5 gives 101, and 99 / 2 = 49.5 gives 50.
    EXPECT_EQ(view->DeviceToDoc(QPoint(201, 99)), QPoint(101, 50));
    EXPECT_EQ(view->DocToDeviceRect(QRect(10, 20, 5, 7)), QRect(20, 40, 10, 14));
    view->ScrollToPosition(QPoint(0, 0));
    EXPECT_EQ(view->PointToLayout(QPoint(2 * 600, 2 * 100)), (geometry::LayoutPoint{2, 71, 100}));
    EXPECT_EQ(view->StaffPositionFromY(110, false), 18);
}

/// A finished setting: four quarters in every voice up to a final bar line.
class FinishedSettingTest : public PointerTest {
protected:
    // The base constructor has already filled the voices to 48, so the final bar line at 48 falls
    // exactly on their end and leaves no room.
    FinishedSettingTest() {
        doc->InsertTaktstrich(48, CTaktstrich::kFinal, true);
        view->UpdateAfterEdit();
    }
};

TEST_F(FinishedSettingTest, NoEntryPushesAVoicePastTheFinalBarLine) {
    struct Case {
        const char* name;
        int voice;
        std::function<void()> enter;
    };
    // Each entry would bring its voice past 48; a further quarter makes 60. Notes put in the
    // middle count as much as those at the end, because they push the later ones along. As a
    // refused entry changes nothing, the cases can share one score.
    const Case cases[] = {
        {"a quarter clicked into the soprano", 0,
         [&] {
             Choose(0, 3);
             Click(ClientOf(0, X(0, 1) - 3, 110));
         }},
        {"a quarter rest clicked into the bass", 3,
         [&] {
             Choose(3, 8);
             Click(ClientOf(0, X(3, 1) - 3, D() + 134));
         }},
        {"C typed in the alto", 1,
         [&] {
             Choose(1, 3);
             view->SetCursorIndex(1);
             Type(Qt::Key_C);
         }},
        {"a rest typed in the tenor", 2,
         [&] {
             Choose(2, 3);
             view->SetCursorIndex(4);
             Type(Qt::Key_Space);
         }},
        {"the soprano's first note lengthened", 0,
         [&] {
             Choose(0, CMainFrame_t::kNoValue);
             view->SetCursorIndex(0);
             Type(Qt::Key_Greater, Qt::ShiftModifier);
         }},
    };
    for (const Case& c : cases) {
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        presenter_.shown.clear();
        c.enter();
        EXPECT_EQ(doc->GetVoiceLength(c.voice), 48) << c.name;
        EXPECT_TRUE(doc->SaveToBytes() == before) << c.name << " changes nothing";
        // A refused entry must not leave an undo step that would undo nothing.
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << c.name;
        EXPECT_EQ(presenter_.shown.size(), 1U) << c.name << " is refused with a message";
    }
    // Where the voice leaves room, the click enters the note; a placeholder takes no time.
    presenter_.shown.clear();
    // The soprano is now 36 long, so the clicked quarter fills it to exactly 48 and is accepted.
    // The voice is then full again, and the placeholder still goes in.
    doc->DeleteNote(0, 3, true);
    view->UpdateAfterEdit();
    Choose(0, 3);
    Click(ClientOf(0, X(0, 1) - 3, 110));
    EXPECT_EQ(Count(0), 4);
    frame.SetPlaceholderMode(true);
    Click(ClientOf(0, X(0, 1) - 3, 110));
    EXPECT_EQ(Count(0), 5);
    EXPECT_TRUE(presenter_.shown.empty());
}

} // namespace
