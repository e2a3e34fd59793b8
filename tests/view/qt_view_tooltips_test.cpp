// The score window's annotation tooltips: tools in document units, their window rectangles, the two
// lists kept apart, changed annotations, and what a tip shows.
#include "tests/view/ScoreViewFixture.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Follows an annotation from the document to the tip on the screen; two plain tests check the
// rectangle arithmetic and the tool list without a window. An annotation becomes a tool when the
// score is painted, so the tests call ShowView or RepaintScore before they look one up. A tooltip
// event at a client point then finds the tool whose window rectangle holds that point. The visible
// tip belongs to the whole application, so the fixture takes it down after each test.
class ScoreTooltipTest : public ScoreViewTest {
protected:
    ScoreTooltipTest() { AddNotes(0, 8, kQuarter); }

    ~ScoreTooltipTest() override { QToolTip::hideText(); }

    static QPoint Centre(const ToolRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    /// The tool listed under the id, or null.
    static const ToolRecord* Tool(const CMyToolTip& tip, int id) {
        // The result points at a record in the tip's own list, so use it before that list changes.
        for (const ToolRecord& record : tip.GetTools()) {
            if (record.id == id) {
                return &record;
            }
        }
        return nullptr;
    }

    /// The pointer rests at a client point: the tooltip event as the application sends it.
    void RestAt(QPoint client) {
        // The event carries the point twice, in viewport and in screen coordinates. sendEvent runs
        // the handler before it returns, so a test can check the tip on its next line.
        QHelpEvent event(QEvent::ToolTip, client, view->viewport()->mapToGlobal(client));
        QApplication::sendEvent(view->viewport(), &event);
    }

    /// What the tip shows, as text.
    static QString ShownText() {
        // The tip's text is HTML. Parsing it and reading it back as plain text undoes the escaping
        // and turns no-break spaces into ordinary ones, so the result compares directly with the
        // annotation.
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    }
};

TEST(ToolTipRectTest, DocumentRectanglesBecomeClientRectangles) {
    struct Case {
        QPoint scroll;
        int zoom;
        ToolRect rect;
        ToolRect window;
    };
    // Each edge is scaled first and the scroll is subtracted afterwards: at 150 percent, left 10
    // becomes 15, less 100 gives -85. The 30 percent row fixes the rounding: 1.5, 4.5, 7.5 and
    // 10.5 go up to 2, 5, 8 and 11.
    const Case cases[] = {
        {{100, 50}, 150, {10, 20, 30, 40}, {-85, -20, -55, 10}},
        {{0, 0}, 100, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {{0, 0}, 30, {5, 15, 25, 35}, {2, 5, 8, 11}},
        {{10, 10}, 500, {1, 2, 3, 4}, {-5, 0, 5, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMyToolTip::ToWindowRect(c.scroll, c.zoom, c.rect), c.window) << c.zoom;
    }
}

TEST(ToolTipListTest, ToolsAreFoundRemovedOnceAndReplacedByTheirId) {
    CMyToolTip tip;
    EXPECT_EQ(tip.GetAutoPopTime(), -1) << "the platform's time until a tool is added";
    tip.AddTool(nullptr, "first", {0, 0, 10, 10}, 5);
    tip.AddTool(nullptr, "second", {20, 0, 30, 10}, 6);
    EXPECT_EQ(tip.GetAutoPopTime(), 10000);
    // The point is the right bottom corner of the first tool; x 15 below lies in the gap between
    // 10 and 20.
    ASSERT_NE(tip.FindTool({10, 10}), nullptr) << "edges belong to the tool";
    EXPECT_EQ(tip.FindTool({10, 10})->text, "first");
    EXPECT_EQ(tip.FindTool({15, 5}), nullptr);

    // Id 5 is already listed, so the count stays at 2 and the old text is gone.
    tip.AddTool(nullptr, "first, changed", {0, 0, 10, 10}, 5);
    EXPECT_EQ(tip.GetToolCount(), 2);
    EXPECT_EQ(tip.FindTool({5, 5})->text, "first, changed");

    tip.DelTool(5);
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.DelTool(5);
    EXPECT_EQ(tip.GetToolCount(), 1) << "a second removal changes nothing";
    EXPECT_EQ(tip.FindTool({25, 5})->text, "second");
    tip.DelTool(99);
    EXPECT_EQ(tip.GetToolCount(), 1);
}

TEST_F(ScoreTooltipTest, AnAnnotatedNoteShowsItsTextAsWritten) {
    // Unescaped, the b tags would turn into bold type and the two blanks after the line break
    // would collapse into one.
    const std::string text = "<b>Parallel fifths</b> & \"octaves\"\r\n  soprano <-> bass";
    doc->SetNoteAnnotation(0, 1, text);
    ShowView(800, 600);
    // A note's tool id is voice + 4 * index + 1, here 5 for note 1 of voice 0.
    const ToolRecord* tool = Tool(view->GetNoteToolTip(), 0 + 4 * 1 + 1);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text, text);
    EXPECT_EQ(view->GetNoteToolTip().GetAutoPopTime(), 10000) << "a tip stays up for 10 seconds";

    RestAt(Centre(tool->windowRect));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(ShownText(), QString::fromUtf8("<b>Parallel fifths</b> & \"octaves\"\n  soprano <-> bass"));

    EXPECT_FALSE(view->ShowToolTipAt({2, 2}, view->viewport()->mapToGlobal(QPoint(2, 2))))
        << "nothing annotated there";
}

TEST_F(ScoreTooltipTest, ALongTipIsNotWrapped) {
    // The blank between the two runs of 150 is the one place where a word wrap could break the
    // text.
    const std::string line(150, 'x');
    doc->SetNoteAnnotation(0, 0, line + " " + line);
    ShowView(800, 600);
    const ToolRecord* tool = Tool(view->GetNoteToolTip(), 1);
    ASSERT_NE(tool, nullptr);
    RestAt(Centre(tool->windowRect));
    ASSERT_TRUE(QToolTip::isVisible());
    const QLabel* label = nullptr;
    // QToolTip does not hand out its widget, so the label is found among the top-level windows by
    // the object name Qt gives it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible()) {
            label = qobject_cast<const QLabel*>(widget);
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->height(), 2 * label->fontMetrics().height()) << "one line";
}

TEST_F(ScoreTooltipTest, NoteAndSymbolToolsWithOneIdStayApart) {
    doc->SetNoteAnnotation(0, 1, "note");
    ShowView(800, 600);
    ASSERT_GT(doc->GetFunktionCount(), 4);
    // A symbol's tool id is its index + 1, so symbol 4 gets 5, the same number as note 1 of voice
    // 0.
    doc->SetFunktionAnnotation(4, 4, "symbol", 0xFFFF40FFu, CAbstractFunktion::kInfoCadence);
    view->RepaintScore();
    const CMyToolTip& notes = view->GetNoteToolTip();
    const CMyToolTip& symbols = view->GetSymbolToolTip();
    ASSERT_NE(Tool(notes, 5), nullptr);
    ASSERT_NE(Tool(symbols, 5), nullptr);
    // Both spots are taken as values now, because clearing the annotations removes the symbol's
    // record.
    const QPoint noteSpot = Centre(Tool(notes, 5)->windowRect);
    const QPoint symbolSpot = Centre(Tool(symbols, 5)->windowRect);

    doc->ClearFunktionAnnotations();
    EXPECT_EQ(symbols.GetToolCount(), 0);
    ASSERT_EQ(notes.GetToolCount(), 1) << "the note's tip stays";
    RestAt(noteSpot);
    EXPECT_EQ(ShownText(), QStringLiteral("note"));
    EXPECT_FALSE(view->ShowToolTipAt(symbolSpot, view->viewport()->mapToGlobal(symbolSpot)));

    doc->SetFunktionAnnotation(4, 4, "symbol", 0xFFFF40FFu, CAbstractFunktion::kInfoCadence);
    view->RepaintScore();
    ASSERT_EQ(symbols.GetToolCount(), 1);
    doc->UpdateAfterEdit();
    EXPECT_EQ(notes.GetToolCount(), 0);
    EXPECT_EQ(symbols.GetToolCount(), 1) << "the symbol's tip stays";
}

TEST_F(ScoreTooltipTest, AChangedSymbolAnnotationShowsOnlyItsNewText) {
    ShowView(800, 600);
    doc->SetFunktionAnnotation(2, 3, "Cadence: authentic", 0xFFFF40FFu, CAbstractFunktion::kInfoCadence);
    view->RepaintScore();
    // The first text was painted, so old tools exist under ids 3 and 4 for symbols 2 and 3. The
    // new text must replace both, which leaves two tools and not four.
    doc->SetFunktionAnnotation(2, 3, "Cadence: plagal", 0xFFC04080u, CAbstractFunktion::kInfoCadence);
    view->RepaintScore();
    const CMyToolTip& symbols = view->GetSymbolToolTip();
    EXPECT_EQ(symbols.GetToolCount(), 2);
    for (const ToolRecord& tool : symbols.GetTools()) {
        EXPECT_EQ(tool.text, "Cadence: plagal") << tool.id;
    }
    RestAt(Centre(Tool(symbols, 3)->windowRect));
    EXPECT_EQ(ShownText(), QStringLiteral("Cadence: plagal"));
}

TEST_F(ScoreTooltipTest, ScrollingAndZoomingMoveTheTools) {
    // The extra notes make the score taller than the 300 pixel window, so that it can scroll by
    // 40.
    AddNotes(0, 300, kQuarter);
    doc->SetNoteAnnotation(0, 2, "moved");
    ShowView(400, 300);
    // Copies, so that the later scroll and zoom cannot change the values compared against.
    const ToolRect atStart = Tool(view->GetNoteToolTip(), 9)->windowRect;
    const ToolRect rect = Tool(view->GetNoteToolTip(), 9)->rect;
    view->ScrollToPosition({0, 40});
    QApplication::processEvents();
    EXPECT_EQ(Tool(view->GetNoteToolTip(), 9)->windowRect,
              (ToolRect{atStart.left, atStart.top - 40, atStart.right, atStart.bottom - 40}));
    view->SetZoom(200);
    // The scroll position is read back, since a zoom may change it; no events are processed first,
    // so the rectangles must be right when SetZoom returns.
    EXPECT_EQ(Tool(view->GetNoteToolTip(), 9)->windowRect,
              CMyToolTip::ToWindowRect(view->GetScrollPosition(), 200, rect));
    EXPECT_EQ(Tool(view->GetNoteToolTip(), 9)->rect, rect) << "kept in document units";
}

} // namespace
