// The score view's playback and document commands in the real main window: their menus, keys and
// texts, and the program's dialogs behind them (the document options sheet, the playing-in window).
#include "document/ui/CDocOptionSheet.h"
#include "document/ui/CStimmeWahl.h"
#include "document/ui/CTempWahl.h"
#include "exchange/ui/CEinspielen.h"
#include "model/app/CommandIds.h"
#include "shell/ui/CommandRouter.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace mainframetest;

// Fixture for the tests below, each of which calls StartWithScore first and then works on the
// window, frame and document that the base fixture hands out.
class ScoreViewCommandsTest : public MainFrameTest {
protected:
    // Collects the command ids of the menu bar's menus whose title equals the given one, in menu
    // order. The comparison is exact, so the mnemonic's ampersand belongs in the argument
    // ("&Document"). The result is empty when no title matches, and the expected lists hold 0
    // where no command stands, as between groups.
    std::vector<int> MenuCommands(const QString& title) const {
        std::vector<int> ids;
        for (QMenu* menu : window_->MenuBarMenus()) {
            if (menu->title() != title) {
                continue;
            }
            // The menu is never popped up here, so the signal is sent by hand: whatever is
            // connected to it has to run before the actions are read.
            emit menu->aboutToShow();
            for (const QAction* action : menu->actions()) {
                ids.push_back(CommandRouter::CommandOf(action));
            }
        }
        return ids;
    }
};

TEST_F(ScoreViewCommandsTest, TheMenusKeysAndTextsOfTheViewsCommands) {
    StartWithScore();
    EXPECT_EQ(MenuCommands("&Document"),
              (std::vector<int>{cmd::kDocumentOptions, 0, cmd::kDisplayFunctionTheory,
                                cmd::kDisplayRomanNumerals, cmd::kDisplayChordTheory, cmd::kDisplayJazz,
                                cmd::kDisplayFiguredBass, 0, cmd::kParallelsDisplay}));
    const std::vector<int> music = MenuCommands("&Music");
    const std::vector<int> playing = {0, cmd::kInstruments, cmd::kTempo, cmd::kRhythmicPlayingIn, 0};
    // Searching for an unbroken run checks the order of the three commands and the 0 on either
    // side of them, while the rest of the menu may change without failing this test.
    EXPECT_NE(std::search(music.begin(), music.end(), playing.begin(), playing.end()), music.end())
        << "after the voice switches, before the note-input settings";

    CommandRouter& router = window_->Router();
    struct Text {
        int id;
        const char* hint;
        const char* tooltip;
        const char* key;
    };
    // The ids in the failure messages tell which row failed, since all rows share the same four
    // checks.
    for (const Text& t :
         {Text{cmd::kPlayBack, "Play notes starting at cursor position", "Play back", "F9"},
          Text{cmd::kPlayCurrentVoice, "Play back notes in current voice", "Playback of current voice", ""},
          Text{cmd::kRhythmicPlayingIn, "Insert notes of varying length by rhythmic playing in",
               "Rhythmic playing in", ""},
          Text{cmd::kDocumentTitle, "Change title", "Title", "Ctrl+F2"},
          Text{cmd::kDocumentKey, "Change key", "Key", "Shift+F3"},
          Text{cmd::kDocumentTimeSignature, "Change time signature", "Time signature", "Ctrl+F3"},
          Text{cmd::kInstruments, "Change instruments for all voices", "Instruments", "Ctrl+I"},
          Text{cmd::kTempo, "Change tempo", "Tempo", "Ctrl+T"},
          Text{cmd::kDot, "The next note or rest is dotted", "Dotted note (.)", ""}}) {
        QAction* action = router.Action(t.id);
        EXPECT_EQ(action->statusTip().toStdString(), t.hint) << t.id;
        EXPECT_EQ(action->toolTip().toStdString(), t.tooltip) << t.id;
        // Portable text keeps the comparison independent of how the platform names its keys.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(t.key), QKeySequence::PortableText))
            << t.id;
    }
    // The view's update rules reach the actions.
    router.Dispatch(cmd::kDisplayRomanNumerals);
    // The checks on the actions are read after this call, so that they reflect the display mode
    // just dispatched.
    window_->UpdateCommandStates();
    EXPECT_TRUE(router.Action(cmd::kDisplayRomanNumerals)->isChecked());
    EXPECT_FALSE(router.Action(cmd::kDisplayJazz)->isChecked());
    EXPECT_TRUE(router.StateOf(cmd::kMidiReset).enabled);
    EXPECT_FALSE(router.StateOf(cmd::kCreateTriplet).enabled) << "no marking";
}

TEST_F(ScoreViewCommandsTest, CtrlF3OpensTheTimeSignaturePageAndCancelChangesNothing) {
    StartWithScore();
    // The saved bytes are compared as well as the modified flag, so a change that forgets to set
    // the flag is still noticed.
    const std::string before = ActiveDoc().SaveToBytes();
    // Stays -1, and fails the check below, if no dialog opens or a different one does.
    int page = -1;
    WhenDialogOpens([&page](QDialog& dialog) {
        if (auto* sheet = dynamic_cast<CDocOptionSheet*>(&dialog)) {
            page = sheet->GetActiveIndex();
        }
        // Outside the condition on purpose: an unexpected dialog is closed too, and the test goes
        // on to report the wrong page.
        dialog.reject();
    });
    QTest::keyClick(window_, Qt::Key_F3, Qt::ControlModifier);
    // The index counts from 0, so this is the sheet's third page.
    EXPECT_EQ(page, 2);
    EXPECT_EQ(ActiveDoc().SaveToBytes(), before);
    EXPECT_FALSE(ActiveDoc().IsModified());
}

TEST_F(ScoreViewCommandsTest, TempoOkWithAnotherTempoMarksTheScoreModified) {
    StartWithScore();
    ActiveDoc().SetTempo(600);
    // The order matters. The first pass confirms 600 and must leave the score unmodified; the
    // second is again shown 600, enters 750 and must set the flag. The other way round, the second
    // pass would be shown 750 and find the flag already set.
    for (const int chosen : {600, 750}) {
        // The main window is active again after the last dialog, as a window manager makes it.
        window_->activateWindow();
        // Qt matches shortcuts against the active window, so Ctrl+T must wait until activation has
        // really happened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        int shown = 0;
        WhenDialogOpens([&shown, chosen](QDialog& dialog) {
            if (auto* tempo = dynamic_cast<CTempWahl*>(&dialog)) {
                shown = tempo->tempo;
                // Controls carry their numeric id as object name, which is how the field is found.
                tempo->findChild<QLineEdit*>(QString::number(CTempWahl::kIdMilliseconds))
                    ->setText(QString::number(chosen));
            }
            dialog.accept();
        });
        QTest::keyClick(window_, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(shown, 600);
        EXPECT_EQ(ActiveDoc().GetTempo(), chosen);
        EXPECT_EQ(ActiveDoc().IsModified(), chosen != 600) << "OK with the tempo the score has is no change";
    }
}

TEST_F(ScoreViewCommandsTest, RhythmicPlayingInRecordsIntoTheChosenVoice) {
    StartWithScore();
    bool asked = false;
    WhenDialogOpens([&asked](QDialog& dialog) {
        if (dynamic_cast<CStimmeWahl*>(&dialog) != nullptr) {
            asked = true;
            // Voices count from 0, so the button after the first one selects voice 1, the number
            // expected below for both the recording and the input voice.
            dialog.findChild<QAbstractButton*>(QString::number(CStimmeWahl::kIdFirstVoice + 1))
                ->click(); // alto
        }
        dialog.accept();
    });
    // Measured before the command runs, because playing in empties the menu bar.
    const int barHeight = window_->menuBar()->height();
    // The voice dialog is finished when this returns, but the playing-in window is still open, so
    // the state during recording can be checked from here.
    ASSERT_TRUE(window_->Router().Dispatch(cmd::kRhythmicPlayingIn));
    EXPECT_TRUE(asked);
    EXPECT_EQ(Frame().GetEinspielen().state, EinspielenState::kSetTempo);
    EXPECT_NE(window_->Einspielen().Window(), nullptr);
    EXPECT_TRUE(ActiveDoc().IsRecording());
    EXPECT_EQ(ActiveDoc().GetRecordingVoice(), 1);
    EXPECT_EQ(Frame().GetInputVoice(), 1);
    EXPECT_TRUE(window_->MenuBarMenus().empty()) << "the menu bar is empty while playing in";
    Settle();
    EXPECT_EQ(window_->menuBar()->height(), barHeight) << "the score does not move up";

    // Rejecting the window is what ends playing in; the events are then settled before the idle
    // state and the restored menus are checked.
    window_->Einspielen().Window()->reject();
    Settle();
    EXPECT_EQ(Frame().GetEinspielen().state, EinspielenState::kIdle);
    EXPECT_FALSE(window_->MenuBarMenus().empty()) << "and back at its end";
}

TEST_F(ScoreViewCommandsTest, PlayingInTakesTheKeysFromTheMomentItsWindowOpens) {
    StartWithScore();
    // Time as the frame sees it. It moves solely when the key helper below advances it, so the
    // measured tempo and note lengths don't depend on how fast the test runs.
    std::int64_t now = 100000;
    Frame().SetClock([&now] { return now; });
    const auto open = [this] {
        // Has to be set up before the dispatch, as the voice dialog opens and closes within that
        // call.
        WhenDialogOpens([](QDialog& dialog) { dialog.accept(); }); // the soprano
        ASSERT_TRUE(window_->Router().Dispatch(cmd::kRhythmicPlayingIn));
        ASSERT_NE(window_->Einspielen().Window(), nullptr);
        // The key events go to the native window handle, so the window must be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->Einspielen().Window()));
    };
    // Looks the window up at each call, because closing and reopening replaces it.
    const auto label = [this](const char* name) {
        return window_->Einspielen().Window()->findChild<QLabel*>(name)->text().toStdString();
    };
    // The keys as the window system hands them over: to the playing-in window, which the user has not
    // clicked.
    const auto key = [this, &now](Qt::Key code, std::int64_t held) {
        QWindow* target = window_->Einspielen().Window()->windowHandle();
        QTest::keyPress(target, code);
        now += held;
        QTest::keyRelease(target, code);
        // Presses are always 500 apart, whatever the hold: 100 held leaves a gap of 400, 450 held
        // leaves 50.
        now += 500 - held;
    };

    // Writes the four voices as text, a bar before each and then its entries' lengths: a single
    // entry of 12 in the first voice gives "| 12|||".
    const auto voices = [this] {
        std::string shown;
        for (int v = 0; v < 4; ++v) {
            shown += "|";
            for (int i = 0; i < ActiveDoc().GetNotePauseCount(v); ++i) {
                shown += " " + std::to_string(ActiveDoc().GetNotePause(v, i).length);
            }
        }
        return shown;
    };

    // Closed at once with Enter: nothing was played and the score stays as it was.
    const std::string before = voices();
    open();
    QTest::keyClick(window_->Einspielen().Window()->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(window_->Einspielen().Window(), nullptr);
    EXPECT_EQ(voices(), before);
    EXPECT_FALSE(ActiveDoc().IsModified());

    open();
    // Four presses at 100000, 100500, 101000 and 101500 give three equal intervals of 500, the
    // beat shown below. The clock then stands at 102000, so the first note falls exactly one beat
    // after the last tap.
    for (int tap = 0; tap < 4; ++tap) {
        key(Qt::Key_Tab, 100);
    }
    EXPECT_EQ(label(CEinspielen::kBeatName), "500") << "the tapped tempo";
    EXPECT_EQ(label(CEinspielen::kStatusName), "Set tempo");
    // Each note is held for 450 of a 500 beat and still has to come out as a full 12; the gap of
    // 50 must not add an entry of its own, or the list below would be longer.
    for (const Qt::Key note :
         {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M, Qt::Key_Z}) {
        key(note, 450);
    }
    EXPECT_EQ(label(CEinspielen::kStatusName), "Playing in");
    QTest::keyClick(window_->Einspielen().Window()->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(window_->Einspielen().Window(), nullptr);
    EXPECT_EQ(voices(), "| 12 12 12 12 12 12 12 12 12|||") << "eight crotchets beside the one there was";
}

} // namespace
