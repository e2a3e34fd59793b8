// Tests of the "Rhythmic playing in" window, driven by scripted clicks and keys.
#include "tests/exchange/EinspielenFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Drives the playing-in window through real Qt clicks and keys and checks what it leaves behind in
// the view, the frame and the document. A test opens the window on the fake view, which records
// the voice offered, the voice chosen, the menu switches and the repaints. Notes then go straight
// into the document's recording calls, and closing the dialog either keeps or drops them. The
// playing-in state is shared through the frame, so tests read it there and also write to it.
// Member order matters: the window is built from the frame, and it is destroyed before the view
// that its dialog belongs to.
class EinspielenWindowTest : public DocumentTest {
protected:
    EinspielenWindowTest() : view(doc.get()), window(frame) {
        app_.SetHelpHandler(&help);
        view.resize(300, 200);
        view.show();
        // Focus checks in the tests need a view that is really on screen, since a widget has focus
        // only in an active window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QDialog* Dialog() const { return window.Window(); }
    template <class T>
    T* Child(const char* name) const {
        // Null when no dialog is open or no child has that object name and type, so callers that
        // dereference it must have opened the window first.
        return Dialog() != nullptr ? Dialog()->findChild<T*>(name) : nullptr;
    }
    QString Text(const char* name) const { return Child<QLabel>(name)->text(); }
    /// Plays two quarters at 500 ms and releases the second.
    void PlayTwoNotes() {
        // The onsets lie 500 ms apart but each key is held for only 450 ms. The recording still
        // has to give two full quarters of 12 units, with no rest for the 50 ms gap.
        doc->RecordNoteOn(60, 1000);
        doc->RecordNoteOff(60, 1450);
        doc->RecordNoteOn(62, 1500);
        doc->RecordNoteOff(62, 1950);
    }

    CMainFrame_t frame;
    FakeEinspielenView view;
    CEinspielen window;
    RecordingHelp help;
};

TEST_F(EinspielenWindowTest, OpeningAsksForTheVoiceAndStartsTheRecording) {
    frame.SetInputVoice(2);
    view.chosenVoice = 1;
    window.Open(view);
    EXPECT_EQ(view.presets, std::vector<int>{2});
    EXPECT_EQ(view.changedVoices, std::vector<int>{1});
    EXPECT_EQ(view.menu, std::vector<bool>{false});
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->parentWidget(), &view);
    EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kSetTempo);
    EXPECT_EQ(frame.GetEinspielen().window, &window);
    EXPECT_EQ(Text(CEinspielen::kBeatName), "-----");
    EXPECT_EQ(Text(CEinspielen::kStatusName), "Set tempo");
    EXPECT_TRUE(doc->IsRecording());
    EXPECT_EQ(doc->GetRecordingVoice(), 1);
    // The dialog is open, yet the keyboard stays with the view.
    EXPECT_TRUE(view.hasFocus());
}

TEST_F(EinspielenWindowTest, TheBeatUnitFollowsTheNoteValueAndTheVoiceIsPreset) {
    const struct {
        int inputVoice;
        int noteValue;
        int preset;
        // Note values 1 and 6 give unit 0, 4 and 9 give unit 3, and 0, 5 and 10 fall to unit 2.
        // The symbol row is no voice, so voice 0 is offered instead.
        int unit;
    } cases[] = {{0, 1, 0, 0},  {3, 4, 3, 3}, {CMainFrame_t::kSymbolRow, 5, 0, 2}, {1, 6, 1, 0}, {2, 9, 2, 3},
                 {0, 10, 0, 2}, {0, 0, 0, 2}};
    for (const auto& c : cases) {
        frame.SetInputVoice(c.inputVoice);
        view.noteValue = c.noteValue;
        view.presets.clear();
        window.Open(view);
        EXPECT_EQ(view.presets, std::vector<int>{c.preset}) << c.noteValue;
        EXPECT_EQ(frame.GetEinspielen().beatUnit, c.unit) << c.noteValue;
        EXPECT_EQ(Child<QComboBox>(CEinspielen::kBeatUnitName)->currentIndex(), c.unit) << c.noteValue;
        // Without this the next case's Open would do nothing, because a window is already open.
        window.Destroy();
    }
}

TEST_F(EinspielenWindowTest, ASecondOpenDoesNothingAndACancelledVoiceOpensNothing) {
    window.Open(view);
    QDialog* first = Dialog();
    window.Open(view);
    EXPECT_EQ(view.presets.size(), 1u);
    EXPECT_EQ(Dialog(), first);
    window.Destroy();

    view.chooseOk = false;
    // The first opening has already logged a menu switch; clearing it lets the check below prove
    // that a cancelled choice logs none.
    view.menu.clear();
    window.Open(view);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kIdle);
    EXPECT_TRUE(view.menu.empty());
    EXPECT_TRUE(view.hasFocus());
}

TEST_F(EinspielenWindowTest, ExitTheCloseBoxAndCancel) {
    const struct {
        const char* how;
        int accept;
        // The close box must keep the notes and Escape must drop them, although a plain QDialog
        // ends both in reject().
        const char* voice;
    } cases[] = {{"exit", 1, "n12 n12"}, {"close box", 1, "n12 n12"}, {"cancel", 0, ""}, {"escape", 0, ""}};
    for (const auto& c : cases) {
        // Each case starts with empty voices, so notes kept by the case before cannot count in
        // this one.
        doc->OnNewDocument();
        view.menu.clear();
        view.repaints = 0;
        window.Open(view);
        PlayTwoNotes();
        // Made a std::string so that the comparisons below compare text and not pointers.
        const std::string how = c.how;
        if (how == "exit") {
            QTest::mouseClick(Child<QPushButton>("exit"), Qt::LeftButton);
        } else if (how == "cancel") {
            QTest::mouseClick(Child<QPushButton>("cancel"), Qt::LeftButton);
        } else if (how == "escape") {
            QTest::keyClick(Dialog(), Qt::Key_Escape);
        } else {
            Dialog()->close();
        }
        EXPECT_EQ(Dialog(), nullptr) << c.how;
        EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kIdle) << c.how;
        EXPECT_EQ(frame.GetEinspielen().window, nullptr) << c.how;
        EXPECT_EQ(frame.GetEinspielen().accept, c.accept) << c.how;
        EXPECT_EQ(view.menu, (std::vector<bool>{false, true})) << c.how;
        EXPECT_EQ(view.repaints, 1) << c.how;
        EXPECT_FALSE(doc->IsRecording()) << c.how;
        std::string voice;
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            voice += (voice.empty() ? "n" : " n") + std::to_string(doc->GetNotePause(0, i).length);
        }
        EXPECT_EQ(voice, c.voice) << c.how;
    }
}

TEST_F(EinspielenWindowTest, TheStatusFollowsTheRecordingAndTheTappedBeat) {
    window.Open(view);
    frame.GetEinspielen().beatMs = 575;
    // A beat written straight into the shared state is shown after this call, whereas the note
    // below changes the status text with no call from the test.
    window.UpdateStatus();
    EXPECT_EQ(Text(CEinspielen::kBeatName), "575");
    EXPECT_EQ(Text(CEinspielen::kStatusName), "Set tempo");
    doc->RecordNoteOn(60, 1000);
    EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kPlayingIn);
    EXPECT_EQ(Text(CEinspielen::kStatusName), "Playing in");
}

TEST_F(EinspielenWindowTest, ChoosingABeatUnitGivesTheFocusBackToTheView) {
    window.Open(view);
    QComboBox* unit = Child<QComboBox>(CEinspielen::kBeatUnitName);
    Dialog()->activateWindow();
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Down);
    EXPECT_EQ(frame.GetEinspielen().beatUnit, 3);
    EXPECT_TRUE(view.hasFocus());
    // The first choice handed the focus to the view, so the box needs it again before the next
    // key.
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Up);
    EXPECT_EQ(frame.GetEinspielen().beatUnit, 2);
    EXPECT_TRUE(view.hasFocus());
}

TEST_F(EinspielenWindowTest, HelpOpensThePlayingInTopic) {
    window.Open(view);
    QTest::keyClick(Dialog(), Qt::Key_F1);
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].first, kHelpDialogBase + 142);
    EXPECT_EQ(help.calls[0].second, kHelpContext);
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(EinspielenWindowTest, AViewThatGoesAwayLeavesThePlayingInIdle) {
    // Held by pointer so that the view can die while the window object lives on. The dialog is its
    // child and goes with it, and the window must then forget the dialog and reset the frame's
    // state.
    auto other = std::make_unique<FakeEinspielenView>(doc.get());
    window.Open(*other);
    ASSERT_NE(Dialog(), nullptr);
    other.reset();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kIdle);
    EXPECT_EQ(frame.GetEinspielen().window, nullptr);
    window.Destroy(); // nothing left to destroy
}

} // namespace
