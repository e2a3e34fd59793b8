// The main window: placement and closing, toolbars and their boxes, menus, the piano pane, the flashed
// text and the routing of commands.
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "exchange/ui/CPianoWnd.h"
#include "model/app/CommandIds.h"
#include "model/app/HelpHandler.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/KeyStore.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/CustomizeDialog.h"
#include "shell/ui/FlashTextOverlay.h"
#include "shell/ui/WindowsDialog.h"
#include "styles/Stilliste.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/EntryCursors.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using namespace mainframetest;

// Runs the program's main window and checks what can be seen of it from outside: geometry, bars,
// menus, focus, dialogs and the settings left on disk. Each test starts the program through the
// fixture first, then acts by closing the window, dispatching commands, or sending keys and
// signals. A question that blocks a close has its answer arranged beforehand, because the close
// returns only once the box is answered. Settle comes before checks on work that finishes after
// the call which caused it. IniInt gives -9999 for a key that was not written, a value that none
// of the checked entries takes.
int IniInt(const fs::path& ini, const char* key) {
    return platform::GetProfileInt(ini, "Geometry", key, -9999);
}

// Titles keep their ampersands and the order of the bar, so a comparison with this list also
// checks mnemonics and positions.
std::vector<std::string> MenuTitles(const MainFrameWindow& window) {
    std::vector<std::string> titles;
    for (const QMenu* menu : window.MenuBarMenus()) {
        titles.push_back(menu->title().toStdString());
    }
    return titles;
}

TEST_F(MainFrameTest, ShowThreeOpensMaximisedAndTheCloseWritesTheGeometry) {
    // Only Show and UpX are given; the other geometry keys are missing on purpose, so that the
    // close has to supply them.
    Start("[Geometry]\nShow=3\nUpX=40\n");
    ASSERT_TRUE(started_);
    EXPECT_TRUE(window_->isMaximized());
    ASSERT_TRUE(window_->close());
    const fs::path ini = userFolder_ / "varnel.ini";
    EXPECT_EQ(IniInt(ini, "Show"), 3);
    // UpX passes through unchanged from the settings text, while UpY, which was not given, comes
    // out as 15.
    EXPECT_EQ(IniInt(ini, "UpX"), 40);
    EXPECT_EQ(IniInt(ini, "UpY"), 15);
    // These two depend on the screen, so the test only asks that the keys were written at all:
    // anything but the fallback of IniInt will do.
    EXPECT_NE(IniInt(ini, "Left"), -9999);
    EXPECT_NE(IniInt(ini, "DownY"), -9999);
}

TEST_F(MainFrameTest, ANormalWindowWritesItsRectangle) {
    // Right and Bottom are edges, not sizes: 730 - 30 gives the width 700 and 540 - 40 the height
    // 500 expected below.
    Start("[Geometry]\nLeft=30\nTop=40\nRight=730\nBottom=540\n");
    ASSERT_TRUE(started_);
    EXPECT_FALSE(window_->isMaximized());
    // The stored rectangle is the window's with its frame.
    EXPECT_EQ(window_->frameGeometry(), QRect(30, 40, 700, 500));
    window_->move(50, 60);
    // resize sets the size inside the frame while move places the frame itself, so the change is
    // taken from the current inner size. The frame goes from 700x500 to 640x480, and from the
    // corner 50,60 its edges become 50 + 640 = 690 and 60 + 480 = 540. Bottom thus equals its
    // starting value although the window has moved.
    window_->resize(window_->size() - QSize(60, 20));
    ASSERT_TRUE(window_->close());
    const fs::path ini = userFolder_ / "varnel.ini";
    EXPECT_EQ(IniInt(ini, "Show"), 1);
    EXPECT_EQ(IniInt(ini, "Left"), 50);
    EXPECT_EQ(IniInt(ini, "Top"), 60);
    EXPECT_EQ(IniInt(ini, "Right"), 690);
    EXPECT_EQ(IniInt(ini, "Bottom"), 540);
}

// One stored geometry to start with. The label becomes part of the test's name, so it may hold
// only letters, digits and underscores and must be unique among the cases.
struct PlacementCase {
    const char* label;
    const char* ini;
};

// Joins the fixture that starts the program with a parameter, so that each placement gets a fresh
// start.
class WindowPlacementTest : public MainFrameTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WindowPlacementTest, TheWholeWindowLiesInsideTheAvailableArea) {
    Start(GetParam().ini);
    ASSERT_TRUE(started_);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window_->frameGeometry();
    // QRect::contains accepts touching edges, so a window that fills the available area exactly
    // still passes.
    EXPECT_TRUE(area.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(frame.top(), area.top()) << "the title bar at the top of the area, not above it";
    // Without this check the test could pass on a platform that draws no frame, where the frame
    // rectangle and the inner one are the same and a title bar above the screen would go
    // unnoticed.
    EXPECT_NE(frame, window_->geometry()) << "the window has a frame around its inside";
}

// Covers no stored rectangle at all, one whose corner has negative coordinates, and one of
// 5000x4000, meant to exceed the screen. All three must end with the frame's top on the top of the
// available area.
INSTANTIATE_TEST_SUITE_P(
    Placements, WindowPlacementTest,
    ::testing::Values(
        PlacementCase{"FirstStart", ""},
        PlacementCase{"AboveAndLeftOfTheScreen", "[Geometry]\nLeft=-30\nTop=-40\nRight=500\nBottom=400\n"},
        PlacementCase{"LargerThanTheScreen", "[Geometry]\nLeft=0\nTop=0\nRight=5000\nBottom=4000\n"}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return std::string(param.param.label); });

TEST_F(MainFrameTest, ACloseWhilePlayingStopsThePlaybackAndTheWindowStays) {
    Start();
    CVarnelDoc& doc = ActiveDoc();
    // Only marks the score as playing; no playback runs here. That is why the test itself has to
    // clear the mark later, where the end of a real playback would be.
    Frame().SetPlayingDocument(&doc);
    // The first close is used up by the stop request: it is refused, and the window may go only on
    // a later close, once no score is marked as playing.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(doc.IsStopRequested());
    // A completed close writes Show, so either the file is missing or the key is; the fallback -1
    // stands for a missing key.
    EXPECT_FALSE(fs::exists(userFolder_ / "varnel.ini") &&
                 platform::GetProfileInt(userFolder_ / "varnel.ini", "Geometry", "Show", -1) != -1)
        << "nothing else happens";
    // The playback has ended: the next close goes on.
    Frame().ClearPlayingDocument(&doc);
    EXPECT_TRUE(window_->close());
}

TEST_F(MainFrameTest, NoToTheTrainingQuestionKeepsTheWindowOpen) {
    Start();
    // A mark other than 0 counts as a training in progress and makes the close ask its question.
    application_->App().SetTrainingMark(1);
    // The 5 is just a recognisable value. It shows how far the close got: a refused close must
    // leave it alone, a completed one sets it to 0.
    Frame().SetMidiInHandle(5);
    AnswerNextBox(kIdNo);
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Frame().GetMidiInHandle(), 5) << "the MIDI input keeps working";
    EXPECT_TRUE(LogHas("Style training still running. Do you want to leave varnel anyway?"));
    // The mark is still 1 after the refusal, so the second close asks again and needs an answer of
    // its own.
    AnswerNextBox(kIdYes);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(Frame().GetMidiInHandle(), 0);
}

TEST_F(MainFrameTest, CancelToTheSaveQuestionKeepsEveryScoreAndTheMidiInput) {
    Start();
    Documents().OnFileNew();
    ASSERT_EQ(WindowCount(), 2u);
    // Both scores are marked as changed, so the exit has two questions to ask and can be cancelled
    // at either of them.
    window_->ChildFrames()[0]->GetDocument().SetModifiedFlag(true);
    window_->ChildFrames()[1]->GetDocument().SetModifiedFlag(true);
    Frame().SetMidiInHandle(5);
    AnswerNextBox(kIdCancel);
    EXPECT_FALSE(window_->close());
    EXPECT_EQ(WindowCount(), 2u);
    EXPECT_EQ(Frame().GetMidiInHandle(), 5);
    EXPECT_TRUE(LogHas("Save changes to varnel1?"));

    // No to the first, Cancel to the second: still every score stays.
    AnswerNextBox(kIdNo);
    // The second answer is arranged 200 ms later, from the events that run while close() is
    // waiting. Arranged right away, it would compete with No for the first box instead of going to
    // the second.
    QTimer::singleShot(200, [] { AnswerNextBox(kIdCancel); });
    EXPECT_FALSE(window_->close());
    // Windows are counted only after pending work has run, so a score closed with a delay after
    // the No would be noticed here.
    Settle();
    EXPECT_EQ(WindowCount(), 2u);
    // The No given to the first question must not drop its change either: as the exit was
    // cancelled afterwards, the score has to be as unsaved as before.
    EXPECT_TRUE(window_->ChildFrames()[0]->GetDocument().IsModified());
    EXPECT_EQ(Frame().GetMidiInHandle(), 5);
}

TEST_F(MainFrameTest, EveryChangedScoreIsAskedAboutBeforeTheProgramEnds) {
    Start();
    Documents().OnFileNew();
    for (CChildFrame* child : window_->ChildFrames()) {
        child->GetDocument().SetModifiedFlag(true);
    }
    const fs::path target = root_.Path() / "first.vrn";
    // The save dialog is replaced by a list of prepared answers. Only one path is supplied, since
    // only the score answered with Yes needs a name.
    dialogs_.saves.push_back(target.string());
    // Yes to the first (untitled: a name is asked), No to the second.
    AnswerNextBox(kIdYes);
    // As with the cancelled exit, the answer to the second box is held back until the first box
    // has had its own.
    QTimer::singleShot(200, [] { AnswerNextBox(kIdNo); });
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(LogHas("Save changes to varnel2?"));
    EXPECT_EQ(Frame().GetMidiInHandle(), 0);
    Settle();
    EXPECT_EQ(WindowCount(), 0u);
}

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsInOrderAndTheResetBringsThemBack) {
    Start();
    const std::span<const int> notes = NotesToolbarLayout();
    // The control bar is compared with its layout after ResetControlToolbar, the notes bar with
    // its layout as it stands.
    EXPECT_EQ(window_->ToolbarButtons(kControlToolbarId), ResetControlToolbar(ControlToolbarLayout()));
    EXPECT_EQ(window_->ToolbarButtons(kNotesToolbarId), std::vector<int>(notes.begin(), notes.end()));
    // These ids are looked for separately because the comparison above would also pass if both of
    // its sides contained them.
    for (const int gone : {cmd::kCanon, cmd::kFugue, cmd::kVoiceLeading}) {
        const std::vector<int> buttons = window_->ToolbarButtons(kControlToolbarId);
        EXPECT_EQ(std::count(buttons.begin(), buttons.end(), gone), 0) << gone;
    }
    EXPECT_EQ(window_->ToolBar(kControlToolbarId)->windowTitle(), "Control");
    EXPECT_EQ(window_->ToolBar(kNotesToolbarId)->windowTitle(), "Notes");

    // Customize: a button hidden and shown again; the reset shows every button and makes new boxes.
    CustomizeDialog dialog(*window_);
    QTreeWidgetItem* cut = dialog.ItemOf(kControlToolbarId, cmd::kCut);
    ASSERT_NE(cut, nullptr);
    // The tree works on the window directly: changing a check mark shows or hides the button at
    // once, with no confirming step.
    cut->setCheckState(0, Qt::Unchecked);
    std::vector<int> buttons = window_->ToolbarButtons(kControlToolbarId);
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), cmd::kCut), 0);
    dialog.ItemOf(kControlToolbarId, cmd::kStyleBox)->setCheckState(0, Qt::Unchecked);
    // Hiding the entry takes the box itself away, so StyleBox() can be null and a pointer taken
    // earlier must not be used again. After the reset the box is therefore fetched anew.
    EXPECT_EQ(window_->StyleBox(), nullptr);
    // The reset applies to the whole bar that the current item belongs to; Copy is chosen only to
    // point at the control bar, and Cut and the style box return with it.
    dialog.Tree().setCurrentItem(dialog.ItemOf(kControlToolbarId, cmd::kCopy));
    dialog.ResetChosen();
    EXPECT_EQ(window_->ToolbarButtons(kControlToolbarId), ResetControlToolbar(ControlToolbarLayout()));
    ASSERT_NE(window_->StyleBox(), nullptr);
    // A new box starts without content, so the reset must also fill in the styles and show the
    // zoom again.
    EXPECT_EQ(window_->StyleBox()->count(), application_->GetStilliste().GetSize());
    ASSERT_NE(window_->ZoomBox(), nullptr);
    EXPECT_EQ(window_->ZoomBox()->currentText(), "100%");
    // The item is looked up again instead of reusing the earlier pointer, so the check does not
    // rely on the reset keeping the tree's items.
    EXPECT_EQ(dialog.ItemOf(kControlToolbarId, cmd::kCut)->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.ItemOf(kControlToolbarId, cmd::kCanon), nullptr)
        << "no user toolbars, no removed buttons";
}

TEST_F(MainFrameTest, TheZoomBoxTakesWhatWasTyped) {
    Start();
    QComboBox* box = window_->ZoomBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 6);
    // Each entry carries its percentage as item data, in falling order from 300 to 50, so nothing
    // has to parse the caption of a chosen entry.
    EXPECT_EQ(box->itemData(0).toInt(), 300);
    EXPECT_EQ(box->itemData(5).toInt(), 50);
    // Typed numbers are held between bounds: 1000 becomes 500 and 25 becomes 30. Text without a
    // number gives 100, and so does 0, which is not raised to 30 like other small values. The
    // percent sign is optional on input but is always there in the expected display.
    const struct {
        const char* typed;
        const char* shown;
        int zoom;
    } cases[] = {{"1000", "500%", 500},
                 {"abc", "100%", 100},
                 {"0", "100%", 100},
                 {"25%", "30%", 30},
                 {"75", "75%", 75}};
    for (const auto& c : cases) {
        box->lineEdit()->setText(QString::fromUtf8(c.typed));
        // Setting the text alone commits nothing; Return is what makes the box read the entry,
        // correct it and pass the zoom to the active view.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->currentText().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(window_->ActiveView()->GetZoom(), c.zoom) << c.typed;
    }
    // A choice from the list.
    box->setCurrentIndex(1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends the signal itself.
    emit box->activated(1);
    EXPECT_EQ(window_->ActiveView()->GetZoom(), 200);
}

TEST_F(MainFrameTest, TheStyleBoxFollowsTheActiveTabWithoutChangingOptions) {
    Start();
    Stilliste& styles = application_->GetStilliste();
    StilEintrag another;
    // A second catalogue entry is needed so that a match at index 1 can be told from the default
    // first row.
    another.name = "Another style";
    another.komp.distance = 8;
    styles.AddStil(another);
    // The box is filled from the catalogue by this call, which therefore has to follow AddStil;
    // otherwise the new style might have no row to be selected.
    Frame().FillStilCombo(true);
    ASSERT_GE(styles.GetSize(), 2);
    Documents().OnFileNew();
    std::vector<CChildFrame*> children = window_->ChildFrames();
    ASSERT_EQ(children.size(), 2u);
    KompPar first = children[0]->GetDocument().GetKompPar();
    first.style = styles.GetAt(1).name;
    // The distances 6 and 12 are set in the documents by hand. If following the active tab also
    // applied the style, these values would be overwritten.
    first.distance = 6;
    children[0]->GetDocument().SetKompPar(first);
    KompPar second = children[1]->GetDocument().GetKompPar();
    second.style = "a style the catalogue lacks";
    second.distance = 12;
    children[1]->GetDocument().SetKompPar(second);

    QComboBox* box = window_->StyleBox();
    window_->MdiArea().setActiveSubWindow(children[0]);
    // Rows correspond to catalogue positions, so the style taken from GetAt(1) must select row 1.
    EXPECT_EQ(box->currentIndex(), 1);
    window_->MdiArea().setActiveSubWindow(children[1]);
    EXPECT_EQ(box->currentIndex(), -1) << "no match clears the selection";
    window_->MdiArea().setActiveSubWindow(children[0]);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(children[0]->GetDocument().GetKompPar().distance, 6);
    EXPECT_EQ(children[1]->GetDocument().GetKompPar().style, "a style the catalogue lacks");

    // Choosing a style gives the document that style's options.
    window_->MdiArea().setActiveSubWindow(children[1]);
    box->setCurrentIndex(0);
    // Unlike a change of tab, a user's choice does write to the active document, here the second
    // one. The first must keep its distance of 6 throughout.
    emit box->activated(0);
    const KompPar chosen = children[1]->GetDocument().GetKompPar();
    EXPECT_EQ(chosen.style, styles.GetAt(0).name);
    EXPECT_EQ(chosen.distance, styles.GetAt(0).komp.distance);
    EXPECT_EQ(children[0]->GetDocument().GetKompPar().distance, 6);
}

TEST_F(MainFrameTest, MenusFollowTheScoresAndAreEmptiedAndRestored) {
    Start();
    const std::vector<std::string> scoreMenus = {"&File",    "&Edit",  "&Document", "&Compose",
                                                 "&Analyze", "&Music", "&Windows",  "&Help"};
    EXPECT_EQ(MenuTitles(*window_), scoreMenus);
    Frame().DeaktivateMenu();
    EXPECT_TRUE(window_->MenuBarMenus().empty());
    // Refreshing the command states normally decides which menus are shown, as the part without
    // scores below relies on, so it must respect an emptied bar until AktivateMenu is called.
    window_->UpdateCommandStates();
    EXPECT_TRUE(window_->MenuBarMenus().empty()) << "the states do not bring them back";
    Frame().AktivateMenu();
    EXPECT_EQ(MenuTitles(*window_), scoreMenus);
    EXPECT_TRUE(LogHas("CMainFrame_t::DeaktivateMenu"));
    EXPECT_TRUE(LogHas("CMainFrame_t::AktivateMenu"));

    ASSERT_TRUE(Documents().OnCloseAll());
    Settle();
    // Closing the last score changes which menus apply, but the test refreshes the states itself
    // before reading the bar, so it does not depend on when the window would do so.
    window_->UpdateCommandStates();
    EXPECT_EQ(MenuTitles(*window_), (std::vector<std::string>{"&File", "&Windows", "&Help"}));
    QMenu* file = window_->MenuBarMenus().front();
    // The entries are made when the menu is about to show. Sending the signal builds them without
    // opening a popup.
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* action : file->actions()) {
        texts << action->text();
    }
    // The filter looks for a part of the text, and the trailing tab makes sure that the caption is
    // followed by a key.
    EXPECT_EQ(texts.filter("O&pen...\t").size(), 1) << texts.join(",").toStdString();
    EXPECT_EQ(texts.filter("&Save").size(), 0) << "no score: no save";
    // Opening the menu again rebuilds it from the same command actions, the own-caption one too.
    const auto commandActions = [file] {
        QList<QAction*> actions = file->actions();
        // Separators are left out because only the command actions have to be the same objects
        // after a rebuild; the lists below compare pointers, not captions.
        actions.removeIf([](const QAction* action) { return action->isSeparator(); });
        return actions;
    };
    const QList<QAction*> first = commandActions();
    emit file->aboutToShow();
    EXPECT_EQ(commandActions(), first);
}

TEST_F(MainFrameTest, CommandsTakeTheRouteAndShowTheirState) {
    Start();
    CommandRouter& router = window_->Router();
    // The note commands have consecutive ids from the whole note on, each halving the length: plus
    // 2 is the quarter, plus 3 the eighth. The frame's own number is not this offset, as the
    // eighth is stored as 4.
    constexpr int kQuarterNote = cmd::kWholeNote + 2;
    constexpr int kEighthNote = cmd::kWholeNote + 3;
    // The note-entry commands reach the core main frame, and their keys work in the window.
    EXPECT_TRUE(router.Dispatch(kEighthNote));
    EXPECT_EQ(Frame().GetNoteValue(), 4);
    EXPECT_EQ(router.StateOf(kEighthNote).checked, true);
    EXPECT_EQ(router.StateOf(kQuarterNote).checked, false);
    window_->activateWindow();
    // Qt delivers shortcuts only to an active window, so the key presses below would do nothing if
    // sent before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QTest::keyClick(window_, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Frame().GetInputVoice(), 2) << "Shift+F7: the tenor";
    QTest::keyClick(window_, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(Frame().GetOctaveShift(), 2);
    // A command no stop answers is disabled; the view answers the edit commands.
    EXPECT_FALSE(router.StateOf(4711).enabled);
    EXPECT_TRUE(router.StateOf(cmd::kCut).enabled) << "the view cuts";
    EXPECT_TRUE(router.StateOf(cmd::kPrint).enabled) << "the view prints";
    EXPECT_TRUE(router.StateOf(cmd::kFileSave).enabled);
    EXPECT_FALSE(router.Dispatch(4711));
    // The toolbar's buttons show the state after a command.
    QAction* quarter = router.Action(kQuarterNote);
    // The action is fetched before the command runs, so the check shows that an existing button is
    // updated and not merely that a new one starts out right.
    router.Dispatch(kQuarterNote);
    EXPECT_TRUE(quarter->isChecked());
    EXPECT_EQ(quarter->statusTip(), "Enter quarter notes");
    EXPECT_EQ(quarter->toolTip(), "Quarter note (4)");
    EXPECT_TRUE(quarter->shortcut().isEmpty()) << "digits reach the frame through the view";
}

// Every key a menu shows after its entries is named in one form, the platform's, the Undo entry's
// (which the score view writes with the change it takes back) too.
TEST_F(MainFrameTest, EveryMenuNamesItsKeysAsThePlatformDoes) {
    StartWithScore();
    // Selecting everything and cutting it gives the Undo entry a change to name; otherwise the
    // final comparison would have no "Cut" to find.
    window_->Router().Dispatch(cmd::kSelectAll);
    window_->Router().Dispatch(cmd::kCut);
    int keys = 0;
    QString undo;
    for (QMenu* menu : window_->MenuBarMenus()) {
        emit menu->aboutToShow(); // the entries are made as the menu opens
        for (const QAction* action : menu->actions()) {
            const QString text = action->text();
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            if (tab < 0) {
                continue;
            }
            ++keys;
            const QString key = text.mid(tab + 1);
            // The key is parsed and written back in the platform's form. Text already in that form
            // comes out unchanged, while another spelling, or text that is no key at all, comes
            // out different and fails.
            const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::NativeText);
            EXPECT_EQ(sequence.toString(QKeySequence::NativeText).toStdString(), key.toStdString())
                << text.toStdString();
            if (CommandRouter::CommandOf(action) == cmd::kUndo) {
                undo = text;
            }
        }
    }
    // Guards the loop itself: if the menus opened empty or named no keys, none of the comparisons
    // above would run and the test would prove nothing.
    EXPECT_GT(keys, 20);
    EXPECT_EQ(undo.toStdString(), "Undo: Cut\tCtrl+Z");
}

TEST_F(MainFrameTest, ThePianoPaneTogglesWithoutTakingTheFocus) {
    Start();
    QDockWidget* pane = window_->PianoPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTitle(), "Mouse piano");
    EXPECT_EQ(window_->dockWidgetArea(pane), Qt::TopDockWidgetArea);
    EXPECT_EQ(pane->allowedAreas(), Qt::TopDockWidgetArea);
    EXPECT_FALSE(pane->isHidden());
    CVarnelView* view = window_->ActiveView();
    // Focus is put on the view first, so that the later comparison is made with a definite widget
    // and a pane that grabbed the focus would show up.
    view->setFocus();
    QWidget* focused = QApplication::focusWidget();
    // The same command hides and shows the pane, and its checked state has to follow each time.
    window_->Router().Dispatch(cmd::kMousePiano);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_EQ(window_->Router().StateOf(cmd::kMousePiano).checked, false);
    window_->Router().Dispatch(cmd::kMousePiano);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    window_->Router().Dispatch(cmd::kNotesToolbar);
    EXPECT_TRUE(window_->ToolBar(kNotesToolbarId)->isHidden());
    EXPECT_EQ(window_->Router().StateOf(cmd::kNotesToolbar).checked, false);
    EXPECT_NE(dynamic_cast<CPianoWnd*>(pane->widget()), nullptr) << "the pane holds the on-screen piano";
}

TEST_F(MainFrameTest, TheBarsAndThePianoPaneStartAsTheyWereLeftAtTheLastExit) {
    struct Round {
        const char* label;
        bool shown; ///< the piano pane, the "Notes" toolbar and the Cut button at the exit
    };
    Start();
    // The hidden round comes first because it differs from a first start. The second begins with
    // what the first restored, so it shows that bars once stored as hidden can be stored as shown
    // again.
    for (const Round round : {Round{"closed before the exit", false}, Round{"shown again", true}}) {
        SCOPED_TRACE(round.label);
        // Both commands toggle, so they are sent only when the present state is the wrong one.
        // Testing the pane alone is enough because pane and notes bar change together; the Cut
        // button is set directly and needs no such test.
        if (window_->PianoPane()->isHidden() == round.shown) {
            window_->Router().Dispatch(cmd::kMousePiano);
            window_->Router().Dispatch(cmd::kNotesToolbar);
        }
        window_->SetButtonShown(kControlToolbarId, cmd::kCut, round.shown);
        // The exit stores the state and the launch reads it back within one test. Bars and pane
        // are fetched from window_ again afterwards, since those of the ended run are gone.
        Exit();
        Launch();
        ASSERT_TRUE(started_);
        EXPECT_EQ(window_->PianoPane()->isHidden(), !round.shown) << "the mouse piano";
        EXPECT_EQ(window_->Router().StateOf(cmd::kMousePiano).checked, round.shown);
        EXPECT_EQ(window_->ToolBar(kNotesToolbarId)->isHidden(), !round.shown) << "the Notes toolbar";
        EXPECT_EQ(window_->IsButtonShown(kControlToolbarId, cmd::kCut), round.shown);
        EXPECT_FALSE(window_->ToolBar(kControlToolbarId)->isHidden());
        EXPECT_EQ(window_->dockWidgetArea(window_->PianoPane()), Qt::TopDockWidgetArea);
    }

    // A stored state that makes no sense gives the bars as at a first start.
    window_->Router().Dispatch(cmd::kMousePiano);
    Exit();
    platform::KeyStore store(platform::RegistryFile());
    const std::string key = "Software\\brevant-software\\varnel ostrel\\varnel\\Workspace";
    // With nothing stored, the loop would overwrite nothing and the launch below would not meet a
    // damaged state.
    ASSERT_FALSE(store.EnumerateValues(key).empty()) << "the exit kept the bars' state";
    for (const std::string& value : store.EnumerateValues(key)) {
        ASSERT_TRUE(store.SetValue(key, value, "%%not,a state;-1,99999"));
    }
    Launch();
    ASSERT_TRUE(started_);
    EXPECT_FALSE(window_->PianoPane()->isHidden());
    EXPECT_FALSE(window_->ToolBar(kNotesToolbarId)->isHidden());
    EXPECT_EQ(window_->ToolbarButtons(kControlToolbarId), ResetControlToolbar(ControlToolbarLayout()));
}

// The window is shown before its toolbars, piano pane and icon are made: the bars still come before the
// first paint, filled, and the icon as soon as events are processed.
TEST_F(MainFrameTest, TheShownWindowGetsItsBarsAtOnceAndItsIconRightAfter) {
    Start();
    ASSERT_TRUE(window_->isVisible());
    for (const int barId : {kControlToolbarId, kNotesToolbarId}) {
        const QToolBar* toolbar = window_->ToolBar(barId);
        ASSERT_NE(toolbar, nullptr) << barId;
        EXPECT_FALSE(toolbar->actions().isEmpty()) << barId;
    }
    EXPECT_NE(window_->PianoPane(), nullptr);
    ASSERT_NE(window_->StyleBox(), nullptr);
    EXPECT_EQ(window_->StyleBox()->count(), application_->GetStilliste().GetSize());
    EXPECT_TRUE(window_->Router().StateOf(cmd::kControlToolbar).checked);

    // The icon arrives through the event loop, so the test keeps processing events until it is
    // there. The limit of 5 seconds turns a missing icon into a failure instead of a hang.
    QElapsedTimer deadline;
    deadline.start();
    while (window_->windowIcon().isNull() && deadline.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(window_->windowIcon().isNull());
}

TEST_F(MainFrameTest, FlashedTextShowsBrieflyAtTheCentre) {
    Start();
    QElapsedTimer shown;
    // The clock starts before the text is flashed, so it is never behind the overlay's own time.
    // If the overlay has already gone at the check below, a slow machine has simply used up
    // kShownMs.
    shown.start();
    Frame().FlashText("too high");
    FlashTextOverlay& flash = window_->FlashOverlay();
    EXPECT_TRUE(flash.isVisible());
    EXPECT_EQ(flash.Text(), "too high");
    const QRect client = window_->centralWidget()->geometry();
    // The middle is left plus half the width, not QRect::center(), which lies one pixel lower for
    // even sizes: a width of 800 from 0 gives 400 here but 399 there.
    EXPECT_EQ(flash.TextOrigin(),
              QPoint(client.left() + client.width() / 2, client.top() + client.height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(flash.isVisible() || shown.elapsed() >= FlashTextOverlay::kShownMs)
        << "the program went on meanwhile";
    // It hides by itself, not before its time (a coarse timer may fire a few percent early).
    while (flash.isVisible() && shown.elapsed() < 20000) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(flash.isVisible());
    EXPECT_GE(shown.elapsed(), FlashTextOverlay::kShownMs * 9 / 10);
}

TEST_F(MainFrameTest, TheWindowsDialogActivatesAndCloses) {
    Start();
    Documents().OnFileNew();
    Documents().OnFileNew();
    std::vector<CChildFrame*> children = window_->ChildFrames();
    WindowsDialog dialog(*window_);
    ASSERT_EQ(dialog.List().count(), 3);
    EXPECT_EQ(dialog.List().item(0)->text(), "varnel1");
    // Start leaves one score open and two were added, so there are rows 0 to 2, and the current
    // row is the score made last, which is the active one.
    EXPECT_EQ(dialog.List().currentRow(), 2);
    dialog.List().setCurrentRow(0);
    dialog.ActivateChosen();
    EXPECT_EQ(window_->ActiveChild(), children[0]);
    // Closing works on the selected rows, not on the current one. Row 0 is still selected from the
    // activation, so it has to be cleared or it would be closed along with row 1.
    dialog.List().clearSelection();
    dialog.List().item(1)->setSelected(true);
    dialog.CloseChosen();
    Settle();
    EXPECT_EQ(dialog.List().count(), 2);
    EXPECT_EQ(WindowCount(), 2u);
}

TEST_F(MainFrameTest, TheCursorTableAndThePrintSize) {
    Start();
    const EntryCursors* cursors = GetEntryCursors();
    ASSERT_NE(cursors, nullptr);
    // Cursors exist for the numbers 1 to 22. Numbers outside, here 0 and 99, give the plain arrow
    // instead of failing.
    EXPECT_EQ(cursors->At(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(cursors->At(99).shape(), Qt::ArrowCursor);
    for (int i = 1; i <= 22; ++i) {
        EXPECT_EQ(cursors->At(i).shape(), Qt::BitmapCursor) << i;
        EXPECT_FALSE(cursors->Picture(i).isNull()) << i;
    }
    // In both pairs compared here the two stem directions lie five apart: 3 with 8 and 1 with 6.
    EXPECT_NE(cursors->Picture(3).toImage(), cursors->Picture(8).toImage()) << "stem up and stem down differ";
    EXPECT_EQ(cursors->At(1).pixmap().toImage(), cursors->At(6).pixmap().toImage())
        << "a whole note has no stem";

    EXPECT_TRUE(window_->Router().StateOf(cmd::kPrintSize).enabled);
    // The dialog is replaced by a function that receives the current size and returns the chosen
    // one. The answer 250 is not taken over, so the size stays at 100; the answer 40 below is
    // accepted and also written to the settings.
    window_->SetPrintSizeDialog([](QWidget*, int current) -> std::optional<int> {
        EXPECT_EQ(current, 100);
        return 250;
    });
    window_->Router().Dispatch(cmd::kPrintSize);
    EXPECT_EQ(Frame().GetPrintSize(), 100);
    window_->SetPrintSizeDialog([](QWidget*, int) -> std::optional<int> { return 40; });
    window_->Router().Dispatch(cmd::kPrintSize);
    EXPECT_EQ(Frame().GetPrintSize(), 40);
    EXPECT_EQ(platform::GetProfileInt(userFolder_ / "varnel.ini", "Geometry", "Printing_Size", 0), 40);
}

TEST_F(MainFrameTest, F1OpensTheHelpOfTheDialogTheMenuCommandOrTheIndex) {
    Start();
    // Takes the place of the help viewer and notes each request as a pair of number and command,
    // so the test can compare whole call lists and also notice a second, unwanted call.
    struct Recorder : HelpHandler {
        void WinHelp(std::uint32_t data, unsigned command) override { calls.emplace_back(data, command); }
        std::vector<std::pair<std::uint32_t, unsigned>> calls;
    } help;
    application_->App().SetHelpHandler(&help);
    using Call = std::pair<std::uint32_t, unsigned>;
    CommandRouter& router = window_->Router();

    router.Dispatch(cmd::kHelp);
    EXPECT_EQ(help.calls, (std::vector<Call>{{0u, kHelpIndex}})) << "nothing open: the index";

    {
        QDialog dialog(window_);
        dialog.setProperty("helpId", 150);
        // open() returns at once, unlike exec(), so the test can send the help command while the
        // dialog is the active modal widget.
        dialog.open();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        help.calls.clear();
        router.Dispatch(cmd::kHelp);
        // The dialog's number is moved into a range of its own: 0x20000 + 150 = 131222. Menu
        // commands use 0x10000 plus their id, which keeps the two kinds of help topic apart.
        EXPECT_EQ(help.calls, (std::vector<Call>{{0x20000u + 150u, kHelpContext}}));
        dialog.close();
    }

    QMenu* file = window_->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    // popup() also returns at once, which leaves the menu open for the key press below.
    file->popup(window_->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QAction* command = nullptr;
    for (QAction* action : file->actions()) {
        // Takes the first entry that carries a command id and can be chosen, since separators and
        // disabled entries would not do as the highlighted command.
        if (CommandRouter::CommandOf(action) > 0 && action->isEnabled()) {
            command = action;
            break;
        }
    }
    ASSERT_NE(command, nullptr);
    file->setActiveAction(command);
    help.calls.clear();
    QTest::keyClick(file, Qt::Key_F1);
    const auto id = static_cast<std::uint32_t>(CommandRouter::CommandOf(command));
    EXPECT_EQ(help.calls, (std::vector<Call>{{0x10000u + id, kHelpContext}})) << "the highlighted command";
    EXPECT_FALSE(file->isVisible());
    // The handler is a local object, so the application must let go of it before the test body
    // ends and the object is destroyed.
    application_->App().SetHelpHandler(nullptr);
}

TEST_F(MainFrameTest, TheStyleEditorComesToTheFrontWhenHiddenAndWhenCovered) {
    Start();
    ASSERT_TRUE(started_);
    CStilbearbeitung* styles = windows_.StyleWindow();
    ASSERT_NE(styles, nullptr);
    // The first pass finds the window hidden. The second finds it already visible but behind,
    // because the main window is activated again, so merely showing it would not be enough.
    for (const char* how : {"hidden", "covered by the main window"}) {
        SCOPED_TRACE(how);
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        ASSERT_TRUE(window_->Router().Dispatch(cmd::kStyleEditor));
        EXPECT_TRUE(styles->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(styles));
    }
    styles->hide();
}

TEST_F(MainFrameTest, AtTheEndOfATrainingItsMessageRecordAndStyleWindowComeForwardInThatOrder) {
    Start();
    CStilbearbeitung* styles = windows_.StyleWindow();
    CTrainingStatus* record = windows_.TrainingWindow();
    ASSERT_NE(styles, nullptr);
    windows_.ShowStyleEditor();
    record->ResetAndShow("Training protocol S");
    // No training runs here; the mark is set by hand so that its return to 0 at the end can be
    // observed.
    application_->App().SetTrainingMark(1);
    // The user went back to the score while the style trained.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));

    // The end of a good run as its worker reports it from its own thread: the results, the closing
    // message, the end.
    QWidget* messageOver = nullptr;
    // This has to be in place before the worker starts, as the worker's message box may open at
    // any time after that. The parent is noted before the click because the box is gone
    // afterwards.
    WhenBoxOpens([&messageOver](QMessageBox& box) {
        messageOver = box.parentWidget();
        ButtonFor(box, kIdOk)->click();
    });
    // Written by the worker and read by the window's thread, hence atomic.
    std::atomic<bool> reported{false};
    std::thread worker([record, &reported] {
        record->ShowResults("S");
        ShowMessageBoxId(32897, kMbOk | kMbIconInformation, 0);
        record->PostTrainingEnded(TrainingOutcome{0, "S", {}, {}});
        reported = true;
    });
    // The wait keeps events running on the window's thread, which the message box asked for by the
    // worker needs in order to appear and be answered. Joining the worker first would block that
    // thread while the worker waits for it.
    const bool ended = QTest::qWaitFor([&reported] { return reported.load(); });
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(messageOver, record) << "the message stands over the record";
    EXPECT_TRUE(QTest::qWaitForWindowActive(record)) << "then the record waits for OK in front";
    QTest::mouseClick(record->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(record->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(styles)) << "after OK the style window is in front again";
    EXPECT_EQ(application_->App().GetTrainingMark(), 0);
}

TEST_F(MainFrameTest, TheStyleWindowIsMadeHiddenAndWorksWithTheMainWindow) {
    Start();
    ASSERT_TRUE(started_);
    CStilbearbeitung* styles = windows_.StyleWindow();
    ASSERT_NE(styles, nullptr);
    // The window exists from the start but stays hidden, and its list is already filled by then,
    // so later code can use it without creating it first.
    EXPECT_FALSE(styles->isVisible());
    EXPECT_EQ(styles->List().count(), application_->GetStilliste().GetSize()) << "a line per style";

    // Its main window: the active score and the style box.
    StyleWindowShell& shell = styles->Services().shell;
    EXPECT_EQ(shell.ActiveDocument(), &ActiveDoc());
    StilEintrag added;
    added.name = "Added style";
    application_->GetStilliste().AddStil(added);
    // The style window reaches the main window's box through this interface, so a style added to
    // the catalogue appears there without either window knowing the other's widgets.
    shell.RefillStyleBox();
    EXPECT_EQ(window_->StyleBox()->count(), application_->GetStilliste().GetSize());

    // While it exists, the end of a training leaves the mark to the settling of its result.
    application_->App().SetTrainingMark(1);
    TrainingOutcome outcome;
    outcome.styleName = "Added style";
    // The report is posted, so its effect is looked for only after Settle. Nobody presses OK in
    // this test, and the mark is still 1.
    windows_.TrainingWindow()->PostTrainingEnded(outcome);
    Settle();
    EXPECT_EQ(application_->App().GetTrainingMark(), 1);
    // A set mark makes a closing window ask about the training, so it is cleared before the
    // shutdown.
    application_->App().SetTrainingMark(0);

    // The shutdown is run by hand inside the test so that its effect on the style window can be
    // checked; styles and window_ are not used after this point.
    application_->ExitInstance(0);
    application_.reset();
    EXPECT_EQ(windows_.StyleWindow(), nullptr) << "gone with the shutdown's first step";
}

} // namespace
