// The score window: caret size and place, cursor and voice changes, repaints, scrolling, the cached
// painting.
#include "tests/view/ScoreViewFixture.h"

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <climits>

namespace {

// Checks the score window by comparing caret position and size, cursor index, scroll position and
// the count of layout passes with worked-out numbers. The path under test runs from the document
// through a layout pass, which writes a system and an x for each element, to the caret, which is
// placed from those records, the input voice and the zoom. Tests of the caret's arithmetic write
// the records by hand after the window is shown, since showing it lays the score out and would
// replace them. Tests of repainting compare pass counts, so they read the count just before the
// action. The main frame holds the input voice, the playing document and the next-note marks that
// the view reads.
class ScoreWindowTest : public ScoreViewTest {
protected:
    /// The layout record of element i of voice v is set by hand (no pass runs before the caret is
    /// placed without repaint).
    void Record(int v, int i, int line, int x) { doc->SetNoteLayout(v, i, line, x); }
};

TEST_F(ScoreWindowTest, TheCaretFollowsTheZoomAndTheZoomStaysInRange) {
    struct Case {
        int zoom;
        int stored;
        QSize caret;
    };
    // The caret is 2 by 32 at zoom 100 and scales with it: zoom 30 gives 0.6 by 9.6, rounded to 1
    // by 10. Zooms of 0 and 900 are stored as the limits 30 and 500.
    const Case cases[] = {
        {30, 30, {1, 10}}, {100, 100, {2, 32}},   {500, 500, {10, 160}},
        {0, 30, {1, 10}},  {900, 500, {10, 160}},
    };
    view->SetZoom(100);
    EXPECT_FALSE(view->GetCaret().IsPresent()) << "no caret is made without one";
    view->CreateSolidCaret();
    view->GetCaret().Show();
    for (const Case& c : cases) {
        view->SetZoom(c.zoom);
        EXPECT_EQ(view->GetZoom(), c.stored) << c.zoom;
        EXPECT_EQ(view->GetCaret().Size(), c.caret) << c.zoom;
        EXPECT_TRUE(view->GetCaret().IsShown()) << c.zoom;
    }
    // The last case left the zoom at 500, so 1000 becomes 5000 window units and must come back
    // unchanged.
    EXPECT_EQ(view->ToDocument(view->ToWindow(1000)), 1000);
}

TEST_F(ScoreWindowTest, AnAccidentalAtTheCursorMovesTheCaretLeft) {
    struct Case {
        int accidental;
        QPoint caret;
    };
    // Alto note on line 12 recorded at (3, 100), zoom 150: page x 529, x 624 - accidental shift,
    // y 280 + 97 + 6 + 19 = 402.
    const Case cases[] = {
        {0, {936, 603}}, {1, {926, 603}}, {CNotePause::kNaturalSign, {926, 603}}, {-2, {915, 603}}};
    AddNote(1, 0, 12, kQuarter);
    frame.SetInputVoice(1);
    view->SetZoom(150);
    // The window is large enough to hold x 936 and y 603. Nothing scrolls, so the caret's window
    // position is its place in the score.
    ShowView(1200, 800);
    for (const Case& c : cases) {
        doc->GetNotePause(1, 0).accidental = c.accidental;
        Record(1, 0, 3, 100);
        view->PlaceCaret(-1);
        EXPECT_EQ(Caret(), c.caret) << c.accidental;
        EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0));
    }
}

TEST_F(ScoreWindowTest, AfterTheLastElementTheCaretStandsBehindIt) {
    AddNote(3, 0, 13, kQuarter);
    AddNote(3, 0, 10, kQuarter, -1);
    ShowView(1200, 800);
    Record(3, 0, 0, 150);
    Record(3, 1, 0, 200);
    frame.SetInputVoice(3);
    // An x of 300 lies right of the last recorded note at 200, so the cursor lands on 2, the
    // number of elements.
    view->MoveCursorToVoice(3, 0, 300);
    EXPECT_EQ(view->GetCursorIndex(), 2);
    // x 200 + 27 - 5 and no accidental shift (the flat is not at the cursor); the last note's line 10
    // gives 97 + 12 + 19 + 110.
    EXPECT_EQ(Caret(), QPoint(222, 238));
    doc->GetNotePause(3, 1).line = 13;
    view->PlaceCaret(-1);
    EXPECT_EQ(Caret(), QPoint(222, 229));
}

TEST_F(ScoreWindowTest, CursorIndicesOutsideTheRowAreBroughtIn) {
    AddNotes(2, 3, kQuarter);
    ShowView(800, 600);
    frame.SetInputVoice(2);
    struct Case {
        int index;
        int kept;
    };
    // The upper limit is the element count 3, not the last index 2, because the cursor may stand
    // behind the last element. INT_MIN must be brought in without overflowing.
    for (const Case& c : {Case{1000, 3}, Case{-3, 0}, Case{INT_MIN, 0}, Case{2, 2}}) {
        view->SetCursorIndex(c.index);
        EXPECT_EQ(view->GetCursorIndex(), c.kept) << c.index;
    }
    // The symbol row has its own length, so the limit has to follow the input voice.
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    view->SetCursorIndex(INT_MAX);
    EXPECT_EQ(view->GetCursorIndex(), doc->GetFunktionCount());
}

TEST_F(ScoreWindowTest, EmptyVoicesAndTheEmptySymbolRowStandAfterTheKey) {
    doc->SetKey(Tonart(-3, false));
    ShowView(1200, 800);
    // Indexed by voice number. Voice 1 stands 16 below voice 0, and the lower staff 110 below the
    // upper, 105 to 215. The fifth entry is a filler, as 4 is no voice and the symbol row reads
    // the sixth.
    const QPoint expected[] = {{93, 105}, {93, 121}, {93, 215}, {93, 231}, {0, 0}, {93, 277}};
    for (int voice : {0, 1, 2, 3, CMainFrame_t::kSymbolRow}) {
        frame.SetInputVoice(voice);
        view->PlaceCaret(-1);
        EXPECT_EQ(Caret(), expected[voice]) << voice;
    }
}

TEST_F(ScoreWindowTest, RestsPlaceholdersAndSymbolsPlaceTheCaretByTheirOwnRules) {
    AddRest(1, kQuarter);
    doc->InsertPlaceholder(3, 0);
    AddNote(0, 0, 14, kQuarter);
    ShowView(1200, 800);
    // A page holds two systems, so system 1 is the lower one of the first page, and system 17 is
    // the lower one of page 8, counted from 0.
    Record(1, 0, 1, 40);
    Record(3, 0, 17, 60);
    frame.SetInputVoice(1);
    view->PlaceCaret(-1);
    // Second system of the page: 280 lower; a rest 4 up; the alto 19 down.
    EXPECT_EQ(Caret(), QPoint(35, 280 + 97 - 4 + 19));
    frame.SetInputVoice(3);
    view->PlaceCaret(-1);
    // System 17: page 8 (second row, first column), 630 lower; place-holder 1 right, 4 up, 14 down.
    EXPECT_EQ(Caret(), QPoint(60 - 5 + 1, 630 + 280 + 97 - 4 + 14 + 19 + 110));

    // The symbol gets system 2, x 30 and row 1. System 2 opens the second page, which adds 529 to
    // x, and row 1 adds 25 to the height 110 + 167 that the empty symbol row also has.
    doc->SetFunktionLayout(0, 2, 30, 1);
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    view->PlaceCaret(-1);
    EXPECT_EQ(Caret(), QPoint(529 + 30 - 6, 110 + 25 + 167)) << "second row of system 2";
}

TEST_F(ScoreWindowTest, DuringPlaybackEveryVoiceStandsAtTheTopOfItsSystem) {
    // Lines, accidentals and staves all differ, so outside playback these three carets would stand
    // at different heights.
    AddNote(0, 0, 18, kQuarter);
    AddNote(1, 0, 8, kQuarter, 1);
    AddNote(2, 0, 12, kQuarter);
    ShowView(1200, 800);
    Record(0, 0, 0, 100);
    Record(1, 0, 0, 100);
    Record(2, 0, 0, 100);
    frame.SetPlayingDocument(doc.get());
    int heights[3] = {};
    for (int voice = 0; voice < 3; ++voice) {
        frame.SetInputVoice(voice);
        view->PlaceCaret(-1);
        heights[voice] = Caret().y();
    }
    frame.SetPlayingDocument(nullptr);
    EXPECT_EQ(heights[0], 95);
    EXPECT_EQ(heights[1], 95) << "soprano and alto at one height";
    EXPECT_EQ(heights[2], 95) << "no staff offset while playing";
    frame.SetInputVoice(1);
    view->PlaceCaret(-1);
    EXPECT_EQ(Caret(), QPoint(100 - 5 - 7, 97 + 18 + 19))
        << "after playback the accidental and line count again";
}

TEST_F(ScoreWindowTest, NoVoiceHidesTheCaretWithoutAPass) {
    AddNotes(0, 4, kQuarter);
    ShowView(800, 600);
    const int passes = view->GetPassCount();
    view->ChangeVoice(-1);
    // The caret is parked outside the window at a fixed negative point, and no layout is needed
    // for that.
    EXPECT_EQ(Caret(), QPoint(-10, -10));
    EXPECT_EQ(frame.GetInputVoice(), -1);
    EXPECT_EQ(view->GetPassCount(), passes);
}

TEST_F(ScoreWindowTest, ChangingVoiceKeepsThePlaceInTheScore) {
    AddNotes(0, 12, kQuarter);
    AddNotes(3, 5, 36);
    ShowView(1200, 800);
    const Place soprano = NoteAt(0, 10);
    view->MoveCursorToVoice(0, soprano.first, soprano.second);
    ASSERT_EQ(view->GetCursorIndex(), 10);
    // The marks belong to the soprano's next note. They must not show in the bass, but the fermata
    // has to be there again on return.
    frame.SetFermata(true);
    frame.SetVolta(1);

    // The soprano's eleventh note starts at 120: between the bass's fourth (108, one column before)
    // and fifth element (144, two columns after).
    view->ChangeVoice(3);
    EXPECT_EQ(frame.GetInputVoice(), 3);
    EXPECT_EQ(view->GetCursorIndex(), 3);
    EXPECT_FALSE(frame.GetFermata());
    EXPECT_EQ(frame.GetVolta(), 0);
    EXPECT_EQ(Caret(), QPoint(NoteAt(3, 3).second - 5, 97 + 19 + 110));

    frame.SetFermata(true);
    view->ChangeVoice(0);
    // Bass element 3 starts at 108, and 108 / 12 is soprano element 9. Going there and back
    // therefore does not end on 10, since each change starts from the element now under the
    // cursor.
    EXPECT_EQ(view->GetCursorIndex(), 9) << "the soprano note at the bass element's column";
    EXPECT_TRUE(frame.GetFermata()) << "the soprano keeps the next note's fermata";

    view->ChangeVoice(4);
    EXPECT_EQ(frame.GetInputVoice(), 0) << "4 is no voice";
}

TEST_F(ScoreWindowTest, TheCursorGoesToATimeInTheVoicesOnly) {
    AddNotes(0, 6, kQuarter);
    ShowView(800, 600);
    struct Case {
        int voice;
        int time;
        int cursor;
    };
    // Time 24 is the start of element 2, 30 lies inside it and goes on to 3, and 1000 is past the
    // end and gives the count 6. The last two cases rely on the 3 left by the third, so their
    // order matters.
    const Case cases[] = {{0, 24, 2}, {0, 1000, 6}, {0, 30, 3}, {CMainFrame_t::kSymbolRow, 0, 3}, {-1, 0, 3}};
    for (const Case& c : cases) {
        frame.SetInputVoice(c.voice);
        const int passes = view->GetPassCount();
        view->SetCursorToTime(c.time);
        EXPECT_EQ(view->GetCursorIndex(), c.cursor) << c.voice << " " << c.time;
        if (c.voice < 0 || c.voice > 3) {
            EXPECT_EQ(view->GetPassCount(), passes) << "nothing happens";
        }
    }
}

TEST_F(ScoreWindowTest, UndoPutsTheCursorBackAndTheCaretFollows) {
    AddNotes(0, 4, kQuarter);
    ShowView(800, 600);
    // The cursor is on 1 when the note is inserted, so that is the position Undo has to bring
    // back.
    view->MoveCursorToVoice(0, NoteAt(0, 1).first, NoteAt(0, 1).second);
    doc->InsertNote(0, 4, 0, 0, 16, kQuarter, false, 0);
    view->UpdateAfterEdit();
    // Moved away after the edit. Without this the cursor would not show whether Undo restores the
    // position from before the insertion or just leaves it alone.
    view->MoveCursorToVoice(0, NoteAt(0, 3).first, NoteAt(0, 3).second);
    ASSERT_EQ(view->GetCursorIndex(), 3);
    const int passes = view->GetPassCount();

    doc->Undo();
    EXPECT_EQ(view->GetCursorIndex(), 1);
    EXPECT_EQ(doc->GetNotePauseCount(0), 4);
    EXPECT_GT(view->GetPassCount(), passes);
    EXPECT_EQ(Caret(), QPoint(NoteAt(0, 1).second - 5, 97));
}

TEST_F(ScoreWindowTest, AViewNeverShownHasFreshRecordsAfterAnEdit) {
    AddNotes(0, 3, kQuarter);
    ASSERT_FALSE(view->isVisible());
    view->UpdateAfterEdit();
    // The quarters follow each other at a distance of 28, which also gives the 163 expected for
    // the fourth note below.
    EXPECT_EQ(VoiceRecords(0), (std::vector<Place>{{0, 79}, {0, 107}, {0, 135}}));
    EXPECT_EQ(view->GetPassCount(), 1);
    EXPECT_EQ(view->GetTotalSize(), QSize(529, 630));

    AddNotes(0, 1, kQuarter);
    doc->UpdateAllViews();
    EXPECT_EQ(NoteAt(0, 3), Place(0, 163)) << "the document's update lays out at once";
}

TEST_F(ScoreWindowTest, BothRepaintsClearTheHoverMark) {
    AddNotes(0, 2, kQuarter);
    ShowView(600, 400);
    view->GetInputState().hover = QPoint(5, 6);
    view->RepaintScore();
    EXPECT_EQ(view->GetInputState().hover.x(), -1);
    // Set again because the first repaint has already cleared it. An x of -1 stands for no mark.
    view->GetInputState().hover = QPoint(5, 6);
    view->UpdateAfterEdit();
    EXPECT_EQ(view->GetInputState().hover.x(), -1);
}

TEST_F(ScoreWindowTest, ASecondPassWhenFiguredBassIsShownInAnotherMode) {
    AddNotes(3, 2, kQuarter);
    view->UpdateAfterEdit();
    const int plain = view->GetPassCount();
    doc->SetFunktionGeneralbass(0, std::nullopt, 1, 0, {"6"});
    view->UpdateAfterEdit();
    // The symbol has figured bass while the display mode is a different one, which costs a second
    // pass. Once the mode is figured bass itself, one pass is enough, hence plain + 3 below.
    EXPECT_EQ(view->GetPassCount(), plain + 2);
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    view->UpdateAfterEdit();
    EXPECT_EQ(view->GetPassCount(), plain + 3);
}

TEST_F(ScoreWindowTest, TheCaretIsScrolledIntoViewInWholeSteps) {
    AddNotes(0, 600, kQuarter);
    ShowView(400, 300);
    view->RepaintScore();
    const QSize client = view->GetClientSize();
    const QSize total = view->GetTotalSize();
    // The score must be far larger than the window, or the three-step case would be cut off at the
    // end of the scroll range.
    ASSERT_GT(total.width(), 4 * client.width());
    ASSERT_GT(total.height(), 4 * client.height());
    // A step is the client size less 2, but at most a page's width of 529 and half its height of
    // 630.
    const int stepX = std::min(client.width() - 2, 529);
    const int stepY = std::min(client.height() - 2, 315);
    struct Case {
        const char* what;
        QPoint start;
        QPoint point;
        QPoint scroll;
    };
    // For three steps right the point is at 3w in a window w wide with steps of w - 2. Two steps
    // show 2w - 4 to 3w - 4, which misses it, and the third reaches it. In the case for y, h - 5
    // plus 5 is h, the first row outside the window. The extreme values must end at the scroll
    // limits without overflow.
    const Case cases[] = {
        {"visible", {0, 0}, {10, 10}, {0, 0}},
        {"one step right", {0, 0}, {client.width() + 10, 10}, {stepX, 0}},
        {"three steps right", {0, 0}, {3 * client.width(), 10}, {3 * stepX, 0}},
        {"back left to 0", {2 * stepX, 0}, {10, 10}, {0, 0}},
        {"y is taken 5 lower", {0, 0}, {10, client.height() - 5}, {0, stepY}},
        {"past the end",
         {0, 0},
         {total.width() + 500, total.height() + 500},
         {total.width() - client.width(), total.height() - client.height()}},
        {"far beyond",
         {0, 0},
         {INT_MAX, INT_MAX},
         {total.width() - client.width(), total.height() - client.height()}},
        {"far before", {stepX, stepY}, {INT_MIN, INT_MIN}, {0, 0}},
    };
    for (const Case& c : cases) {
        view->ScrollToPosition(c.start);
        view->ScrollIntoView(c.point.x(), c.point.y());
        EXPECT_EQ(view->GetScrollPosition(), c.scroll) << c.what;
    }

    // With Scroll Lock on, the caret no longer pulls the window along, even to a point three
    // windows away.
    scrollLock.on = true;
    view->ScrollToPosition({0, 0});
    view->ScrollIntoView(3 * client.width(), 3 * client.height());
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0)) << "Scroll Lock";
}

TEST_F(ScoreWindowTest, AVerticalStepIsAtMostHalfAPage) {
    AddNotes(0, 600, kQuarter);
    ShowView(400, 900);
    view->RepaintScore();
    // The window is taller than 315, so the half-page limit decides the step and not the client
    // height.
    view->ScrollIntoView(10, view->GetClientSize().height() + 10);
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 315));
}

TEST_F(ScoreWindowTest, ATinyWindowIsNotScrolled) {
    AddNotes(0, 600, kQuarter);
    ShowView(400, 300);
    view->RepaintScore();
    view->resize(10, 300);
    // The new size has to reach the viewport before the client width is read.
    QApplication::processEvents();
    ASSERT_LE(view->GetClientSize().width(), 10);
    view->ScrollIntoView(1000, 1000);
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0));
}

TEST_F(ScoreWindowTest, TheCacheCoversTheVisibleAreaAndAMarginInsideTheScore) {
    AddNotes(0, 600, kQuarter);
    ShowView(400, 300);
    view->RepaintScore();
    const QSize client = view->GetClientSize();
    const QSize total = view->GetTotalSize();
    EXPECT_EQ(view->CacheRectangle(), QRect(0, 0, client.width() + 100, client.height() + 100));
    view->ScrollToPosition({500, 400});
    // The margin is 100 on each side, so the rectangle starts 100 before the scroll position and
    // is 200 larger than the client area. At the origin above, the left and top margins fall
    // outside the score and are cut off.
    EXPECT_EQ(view->CacheRectangle(), QRect(400, 300, client.width() + 200, client.height() + 200));
    view->ScrollToPosition({total.width(), total.height()});
    // QRect counts its bottom right corner as the last pixel inside, so one is added to compare it
    // with the size.
    EXPECT_EQ(view->CacheRectangle().bottomRight() + QPoint(1, 1), QPoint(total.width(), total.height()));

    view->viewport()->repaint();
    EXPECT_EQ(view->GetCachedRect(), view->CacheRectangle());
    const QImage& cache = view->GetCacheImage();
    // The picture is kept in device pixels, which are more than the rectangle's units on a scaled
    // screen.
    EXPECT_EQ(cache.size(), view->GetCachedRect().size() * view->viewport()->devicePixelRatioF());
}

TEST_F(ScoreWindowTest, OnlyAStaleOrMovedCacheRunsThePass) {
    AddNotes(0, 40, kQuarter);
    ShowView(600, 400);
    const int passes = view->GetPassCount();
    view->viewport()->repaint();
    EXPECT_EQ(view->GetPassCount(), passes) << "an expose copies the kept picture";
    // Marks the picture as stale without laying out. The pass runs in the repaint that follows.
    view->Invalidate();
    view->viewport()->repaint();
    EXPECT_EQ(view->GetPassCount(), passes + 1);
    view->RepaintScore();
    view->viewport()->repaint();
    EXPECT_EQ(view->GetPassCount(), passes + 2) << "updated at once, then copied";
}

TEST_F(ScoreWindowTest, ScrollSizesFollowThePagesAndTheZoom) {
    AddNotes(0, 200, kQuarter);
    ShowView(600, 400);
    const QSize pages(doc->GetPageWidth(), doc->GetPageHeight());
    EXPECT_EQ(view->GetTotalSize(), pages);
    view->SetZoom(150);
    view->RepaintScore();
    // Width and height are converted one by one with the view's own rounding, so the scroll range
    // matches the painted pages.
    EXPECT_EQ(view->GetTotalSize(), QSize(view->ToWindow(pages.width()), view->ToWindow(pages.height())));
}

TEST_F(ScoreWindowTest, LayoutMessagesWaitUntilThePassIsOver) {
    AddNotes(0, 6500, kQuarter);
    view->UpdateAfterEdit();
    // At two systems a page, 100 pages hold the systems 0 to 199, so index 200 is the first that
    // no longer fits.
    ASSERT_GE(view->GetLastSystemIndex(), 200);
    EXPECT_TRUE(presenter_.shown.empty()) << "no box from inside the pass";
    // The message waits in the event queue, so it appears only when events are processed after the
    // pass.
    QApplication::processEvents();
    EXPECT_EQ(presenter_.shown,
              (std::vector<std::string>{"varnel can only display a maximum of 100 pages."}));
}

TEST_F(ScoreWindowTest, TheFirstUpdateBuildsBothContextMenus) {
    const QMenu* menus[] = {view->GetContextMenu(1), view->GetContextMenu(2)};
    ASSERT_NE(menus[0], nullptr);
    ASSERT_NE(menus[1], nullptr);
    // The entries of both menus are gathered in one list, so ids, texts and their order are fixed
    // together.
    std::vector<std::pair<int, std::string>> entries;
    for (const QMenu* menu : menus) {
        for (const QAction* action : menu->actions()) {
            entries.emplace_back(action->data().toInt(), action->text().toStdString());
        }
    }
    EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{2000, "Chord description..."},
                                                                 {2001, "Chord description - insert..."},
                                                                 {2002, "Chord description - delete"},
                                                                 {2003, "Evaluate..."},
                                                                 {2004, "Cadence info..."},
                                                                 {2007, "Info voice leading..."}}));
    EXPECT_EQ(view->GetMarkedSymbol(), -1);
    EXPECT_EQ(view->GetMarking().startSystem, -1);
}

TEST_F(ScoreWindowTest, ThePassIsToldTheVisibleAreaAndTheMainFramesSwitches) {
    AddNotes(0, 600, kQuarter);
    view->SetZoom(150);
    ShowView(400, 300);
    view->RepaintScore();
    view->ScrollToPosition({300, 200});
    frame.SetBackgroundShown(true);
    frame.SetPlaceholdersShown(false);
    frame.SetParallelsLevel(2);
    // The values are mask, start system, start x, end system and end x. All five differ, so an
    // exchanged pair would show up in the settings below.
    view->SetMarking({16, 1, 40, 2, 90});
    view->SetMarkedSymbol(3);
    const LayoutSettings settings = view->MakeLayoutSettings();
    const QSize client = view->GetClientSize();
    EXPECT_TRUE(settings.hasWindow);
    EXPECT_FALSE(settings.printing);
    EXPECT_EQ(settings.zoom, 150);
    // The scroll position is turned back into score units at zoom 150: 300 × 100 / 150 is 200. The
    // 75 added in the formulas below is half the divisor and rounds to the nearest unit.
    EXPECT_EQ(settings.visibleX, 200);
    EXPECT_EQ(settings.visibleY, 133) << "(200 × 100 + 75) / 150";
    EXPECT_EQ(settings.visibleWidth, (client.width() * 100 + 75) / 150);
    EXPECT_EQ(settings.visibleHeight, (client.height() * 100 + 75) / 150);
    EXPECT_TRUE(settings.background);
    EXPECT_FALSE(settings.placeholdersVisible);
    EXPECT_EQ(settings.parallelsLevel, 2);
    EXPECT_EQ(settings.selectionMask, 16);
    EXPECT_EQ(settings.selectionStartSystem, 1);
    EXPECT_EQ(settings.selectionStartX, 40);
    EXPECT_EQ(settings.selectionEndSystem, 2);
    EXPECT_EQ(settings.selectionEndX, 90);
    EXPECT_EQ(settings.markedSymbol, 3);
}

TEST_F(ScoreWindowTest, TheViewFillsItsChildFrameAndLeavesTheFramesLookAlone) {
    // The main frame decides whether a new score window opens maximised (like the active one);
    // the view's first update must not overrule it.
    QMdiArea area;
    area.resize(900, 700);
    for (const bool maximized : {false, true}) {
        // As the program's child frame: the view is the frame's first widget (one it replaced would be
        // left without a parent, and never deleted).
        auto* child = new QMdiSubWindow;
        CVarnelView* inFrame = CVarnelView::Create(*doc, child);
        child->setWidget(inFrame);
        area.addSubWindow(child);
        area.show();
        if (maximized) {
            child->showMaximized();
        } else {
            child->showNormal();
        }
        // The frame's state and the view's geometry settle while the pending events are handled,
        // so they are read afterwards.
        QApplication::processEvents();
        EXPECT_EQ(child->isMaximized(), maximized);
        EXPECT_EQ(inFrame->geometry(), child->contentsRect()) << "the view fills its frame";
        // Deletes the view along with its frame, as its Qt child, and empties the area for the
        // next round.
        delete child;
    }
}

TEST_F(ScoreWindowTest, AnEditClosesTheFugueSchemaWindow) {
    // A QPointer becomes null when its widget is deleted, so the test can see the deletion without
    // touching a dangling pointer.
    QPointer<QWidget> schema = new QWidget;
    view->SetFugenSchemaGrafik(schema);
    doc->UpdateAfterEdit();
    EXPECT_EQ(view->GetFugenSchemaGrafik(), nullptr);
    EXPECT_TRUE(schema.isNull()) << "closed and deleted";
    // Closing again with no window left must do nothing.
    view->CloseFugenSchemaGrafik();
}

} // namespace
