// Note input in the running program: MIDI notes from the playback library's input thread to the main
// frame, the MIDI input opened with the main window, the note-input options and the library's devices,
// the "Links" dialog and the style commands.
#include "brvtune/BrvtuneTesting.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "document/Recording.h"
#include "exchange/ui/CMusikIO.h"
#include "model/app/CommandIds.h"
#include "model/app/NoteInput.h"
#include "model/ui/DialogSupport.h"
#include "platform/IniFile.h"
#include "shell/ui/CVerknuepfungen.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/MidiInputReceiver.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "view/ui/CVarnelView.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using namespace mainframetest;

// Follows notes from raw MIDI messages to the score: straight through the callback, through the
// real playback library into a bare frame, and inside the full main window. The callback only
// queues its notes, so a test must run the event loop on the user-interface thread before it looks
// at the result, which WaitFor does with a time limit. For the bare frame, a stub host and score
// view keep what the frame asks of them; the window tests read the real document and a textual log
// of library calls. Modal dialogs are driven by a zero-delay timer armed before they open, since
// opening one blocks the test.
struct Delivered {
    std::uint32_t wParam;
    std::uint32_t lParam;
    QThread* thread;
};

/// Lets queued calls run until `done` holds or twenty seconds have passed (a loaded machine is slow).
template <class Done>
bool WaitFor(Done done) {
    // The steady clock keeps the limit correct even if the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending, so the short sleep keeps the loop
        // from spinning and leaves time to the other threads.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so a condition met by the last round of events still counts when the time
    // has run out.
    return done();
}

TEST(MidiInProcTest, NotesArriveQueuedOnTheUserInterfaceThread) {
    // Needs no lock: the input thread only queues, and the entries are added while this thread
    // runs its events.
    std::vector<Delivered> delivered;
    MidiInputReceiver receiver([&delivered](std::uint32_t w, std::uint32_t l) {
        delivered.push_back({w, l, QThread::currentThread()});
    });
    struct Case {
        std::uint32_t message;
        std::uint32_t data;
        std::uint32_t ms;
    };
    // The lowest data byte is the status, the next the key and the third the velocity. 0x643C90
    // arrives as 0x3C90, without its velocity; 0x003C90 has velocity 0 and arrives as the note-off
    // 0x3C80; 0x504595 loses its channel and arrives as 0x4590. The second and third rows deliver
    // nothing, so four of the six remain.
    const Case cases[] = {
        {0x3C3, 0x643C90, 10}, // note-on
        {0x3C4, 0x643C90, 11}, // another message
        {0x3C3, 0x7F07B0, 12}, // controller
        {0x3C3, 0x003C90, 13}, // note-on of velocity 0
        {0x3C3, 0x504595, 14}, // note-on on channel 5
        {0x3C3, 0x404585, 15}, // note-off on channel 5
    };
    std::thread input([&receiver, &cases] {
        for (const Case& c : cases) {
            MidiInProc(1, c.message, &receiver, c.data, c.ms);
        }
    });
    input.join();
    EXPECT_TRUE(delivered.empty()) << "nothing runs on the input thread";
    // The loop below indexes the entries, so the test must stop here if fewer than four arrive.
    ASSERT_TRUE(WaitFor([&delivered] { return delivered.size() == 4; }));
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0x3C90, 10}, {0x3C80, 13}, {0x4590, 14}, {0x4580, 15}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(delivered[i].wParam, expected[i].first) << i;
        EXPECT_EQ(delivered[i].lParam, expected[i].second) << i;
        EXPECT_EQ(delivered[i].thread, qApp->thread()) << i;
    }
}

TEST(MidiInProcTest, ANoteForAReceiverThatHasGoneIsDropped) {
    int calls = 0;
    auto* receiver = new MidiInputReceiver([&calls](std::uint32_t, std::uint32_t) { ++calls; });
    std::thread input([receiver] { MidiInProc(1, 0x3C3, receiver, 0x643C90, 1); });
    // The thread has to be finished before the delete, since the callback still uses the receiver.
    // What remains is the queued note, and running the events afterwards must not call the
    // function.
    input.join();
    delete receiver;
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

/// A score window that records the notes entered and the keys recorded.
class RecordingScoreView final : public FrameScoreView {
public:
    // A non-null marker with no object behind it. The frame can see that a document is there, but
    // code that follows the pointer would crash.
    FrameDocument* GetFrameDocument() const override { return reinterpret_cast<FrameDocument*>(0x10); }
    void ChangeVoice(int) override {}
    void SetCursorToTime(int) override {}
    bool GetVoiceSound(int, TuneVoiceSettings&, int&) const override { return false; }
    // No sharps or flats apply at the cursor, so the entered line depends on the key alone.
    void GetAlterationsAtCursor(int, std::int8_t alterations[7]) const override {
        std::fill(alterations, alterations + 7, std::int8_t{0});
    }
    void InsertNoteAtCursor(int line, bool, int, int) override { lines.push_back(line); }
    void InsertRestAtCursor(int) override {}
    void RecordNoteOn(int key, std::int64_t time) override { recorded.push_back({key, time}); }
    // Both kinds of event share one list, which keeps their order: pressing and releasing key 64
    // gives 64, then -64.
    void RecordNoteOff(int key, std::int64_t time) override { recorded.push_back({-key, time}); }
    int GetRecordingVoice() const override { return 0; }
    std::vector<int> lines;
    std::vector<std::pair<int, std::int64_t>> recorded; ///< note-offs with the key negated
};

// Gives the frame one score view that is always active. The other requests do nothing, because
// these tests look only at the notes.
class ScoreHost final : public MainFrameHost {
public:
    FrameScoreView* GetActiveScoreView() override { return &view; }
    void RepaintAllScoreViews() override {}
    void ReturnFocus() override {}
    void ShowZoomText(const std::string&) override {}
    void FillStilCombo(bool) override {}
    void RemoveMenus() override {}
    void RestoreMenus() override {}
    void FlashText(const std::string&) override {}
    RecordingScoreView view;
};

/// The real playback library's MIDI input opened by a main frame, the notes delivered by its receiver.
class LibraryMidiTest : public ::testing::Test {
protected:
    // The order of the members matters. The folder must exist before its path goes into the
    // environment, and both variables are set before the app and the frame are built.
    testenv::ScopedTempFolder folder_;
    testenv::ScopedEnv audio_{"BRVTUNE_AUDIO_DRIVER", "none"};
    testenv::ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() / "config").string()};
    CVarnelApp app_;
    CMainFrame_t frame_;
    ScoreHost host_;
    // Declared last and so destroyed first: its function uses the frame, which must outlive it.
    MidiInputReceiver receiver_{[this](std::uint32_t w, std::uint32_t l) { frame_.OnMidiInput(w, l); }};

    // Loads the library before the frame asks it for an input. A test sets BRVTUNE_MIDI_INPUT
    // before calling this, since the input is opened here. A handle of 0 means that no input was
    // opened and makes the result false.
    bool Open() {
        if (app_.GetBrvtune().Load(VARNEL_BRVTUNE_LIBRARY, 10) != 0) {
            ADD_FAILURE() << app_.GetBrvtune().GetLoadError();
            return false;
        }
        frame_.SetHost(&host_);
        frame_.OpenMidiInput(&MidiInProc, &receiver_);
        return frame_.GetMidiInHandle() != 0;
    }
    void TearDown() override {
        // The input is closed before the library is unloaded, because the library's thread calls
        // the receiver as long as the input is open. This also runs after a test that has already
        // closed the input itself.
        frame_.CloseMidiInput();
        app_.GetBrvtune().Unload();
    }
};

TEST_F(LibraryMidiTest, FedNotesAreEnteredAndDuringPlayingInRecordedWithTheirTimes) {
    const testenv::ScopedEnv input("BRVTUNE_MIDI_INPUT", "test");
    ASSERT_TRUE(Open());
    platform::SharedLibrary entries;
    // Opens the same library again just to look up an entry for testing. The test relies on the
    // loader handing back the copy already in use, so that the fed notes reach the input opened
    // above.
    ASSERT_TRUE(entries.Open(VARNEL_BRVTUNE_LIBRARY));
    const auto feed =
        reinterpret_cast<decltype(&BrvtuneTest_FeedMidiInput)>(entries.Symbol("BrvtuneTest_FeedMidiInput"));
    ASSERT_NE(feed, nullptr);

    const auto opened = std::chrono::steady_clock::now();
    // The note-off goes first: notes arrive in order, so once the note shows, the note-off has been
    // handled too and cannot reach the recording that starts below.
    ASSERT_EQ(feed(0x80, 60, 0), 0);
    ASSERT_EQ(feed(0x90, 60, 100), 0);
    ASSERT_TRUE(WaitFor([this] { return !host_.view.lines.empty(); }));
    EXPECT_EQ(host_.view.lines, std::vector<int>{8}) << "middle C on the soprano's staff";

    // From here the frame passes keys to the recording instead of entering them at the cursor. The
    // check of the line count at the end proves it: the list still holds only the first note.
    frame_.GetEinspielen().state = EinspielenState::kPlayingIn;
    // The key is held at least 60 ms; on a loaded machine it may be held longer, and the recorded
    // duration must then follow what the key really did, not when the input thread got to it.
    const auto down = std::chrono::steady_clock::now();
    ASSERT_EQ(feed(0x90, 64, 90), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(feed(0x80, 64, 0), 0);
    // Taken from before the first feed until after the second, so this span encloses the time the
    // key was down.
    const auto held =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - down);
    ASSERT_TRUE(WaitFor([this] { return host_.view.recorded.size() == 2; }));
    const auto& recorded = host_.view.recorded;
    EXPECT_EQ(recorded[0].first, 64);
    EXPECT_EQ(recorded[1].first, -64);
    // Five milliseconds below the sleep leave room for rounding.
    EXPECT_GE(recorded[1].second - recorded[0].second, 55) << "the key was held about 60 ms";
    // The recorded times are whole milliseconds, which can add one. A key down at 10.9 and up at
    // 71.0 is recorded as 10 and 71, a difference of 61, although it was held for 60.1.
    EXPECT_LE(recorded[1].second - recorded[0].second, held.count() + 1);
    // The times lie on the frame's clock, after the input was opened.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    EXPECT_LE(recorded[1].second, now);
    // The lower bound allows one second of slack, so it catches times from another clock or
    // counted from another zero, not small offsets.
    EXPECT_GE(recorded[0].second,
              std::chrono::duration_cast<std::chrono::milliseconds>(opened.time_since_epoch()).count() -
                  1000);
    EXPECT_EQ(host_.view.lines.size(), 1u);
    frame_.GetEinspielen().state = EinspielenState::kIdle;
}

TEST_F(LibraryMidiTest, AVirtualKeyboardsNotesArrive) {
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "no MIDI sequencer on this machine";
    }
    const testenv::ScopedEnv input("BRVTUNE_MIDI_INPUT", std::nullopt);
    snd_seq_t* keyboard = nullptr;
    ASSERT_GE(snd_seq_open(&keyboard, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    snd_seq_set_client_name(keyboard, "varnel test keyboard");
    // The port must exist before the input is opened, because Open connects to the ports it finds.
    // The two read capabilities let another client subscribe to it.
    const int port =
        snd_seq_create_simple_port(keyboard, "keys", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    ASSERT_TRUE(Open()) << "the library reads every readable port";
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_source(&event, port);
    // Addressed to the subscribers of the port, so the test need not know the library's client
    // number. Marked direct, the event bypasses the sequencer's queues, and the direct output
    // below needs no flush.
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_ev_set_noteon(&event, 0, 67, 100);
    EXPECT_GE(snd_seq_event_output_direct(keyboard, &event), 0);
    EXPECT_TRUE(WaitFor([this] { return !host_.view.lines.empty(); }));
    EXPECT_EQ(host_.view.lines, std::vector<int>{12});
    frame_.CloseMidiInput();
    snd_seq_close(keyboard);
}

// ---- in the main window ----

class NoteInputWindowTest : public MainFrameTest {};

TEST_F(NoteInputWindowTest, TheMidiInputOpensWithTheWindowAndClosesWithIt) {
    // Cleared first, so the calls taken below come from the start-up.
    ClearRecordedTuneCalls();
    Start();
    std::vector<std::string> calls = TakeRecordedTuneCalls();
    const auto opened = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        // The entry contains values that change from run to run, so only its beginning and its
        // last eight characters are compared.
        return call.rfind("C57 callback ", 0) == 0;
    });
    ASSERT_NE(opened, calls.end());
    EXPECT_EQ(opened->substr(opened->size() - 8), " 0x30000");
    // The log lists the readable MIDI sources as the input opens (logging is on in these tests).
    EXPECT_TRUE(LogHas("| No midi in devices\r\n") || LogHas("| Midi in devices:\r\n")) << ReadLog();
    Frame().SetMidiInHandle(5); // the recording library opens no input; as if it had
    EXPECT_TRUE(window_->close());
    calls = TakeRecordedTuneCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "C58"), calls.end());
}

TEST_F(NoteInputWindowTest, MusicOptionsAreWrittenOnOkOnly) {
    Start();
    // Switched on beforehand, so that Cancel can be seen to keep it and OK to clear it.
    Frame().GetMusikIO().swapYZ = true;
    const auto run = [this](bool ok) {
        // Dispatch does not return while the modal dialog is open. The timer is therefore armed
        // first and fires inside the dialog's own event loop.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QCheckBox*>(QString::fromLatin1(CMusikIO::kSharpNames[0]))
                ->setChecked(false); // C sharp as D flat
            dialog->findChild<QCheckBox*>(QString::fromLatin1(CMusikIO::kSwapName))
                ->setChecked(false); // no swap
            dialog->findChild<QCheckBox*>(QString::fromLatin1(CMusikIO::kThroughName))
                ->setChecked(true); // MIDI through
            dialog->findChild<QComboBox*>(QString::fromLatin1(CMusikIO::kShortestRestName))
                ->setCurrentIndex(2);
            if (ok) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        window_->Router().Dispatch(cmd::kMusicOptions);
    };
    const fs::path ini = application_->App().GetIniPath();
    run(false);
    // The fallback "-" comes back, so Cancel has left the key out of the file. Cancel is tried
    // before OK, while nothing has been written yet.
    EXPECT_EQ(platform::GetProfileString(ini, "MusikIO", "Alter1", "-"), "-");
    EXPECT_TRUE(Frame().GetMusikIO().swapYZ);

    run(true);
    const MusikIOSettings& settings = Frame().GetMusikIO();
    // The first sharp box stands for C sharp, one semitone above C, hence index 1 here and Alter1
    // in the file. Unticked, it gives -1; the other four keep 1.
    EXPECT_EQ(settings.spelling[1], -1);
    EXPECT_FALSE(settings.swapYZ);
    EXPECT_TRUE(settings.midiThrough);
    EXPECT_EQ(settings.shortestRest, 2);
    // Includes keys the test did not change, since OK writes the whole group of settings.
    const std::pair<const char*, const char*> written[] = {
        {"Alter1", "-1"},  {"Alter3", "1"},       {"Alter6", "1"}, {"Alter8", "1"},
        {"Alter10", "1"},  {"Pause", "2"},        {"Note", "0"},   {"PlayInput", "1"},
        {"JumpBack", "1"}, {"Midi_Through", "1"}, {"Smooth", "0"}, {"Reverberation", "500"}};
    for (const auto& [key, value] : written) {
        EXPECT_EQ(platform::GetProfileString(ini, "MusikIO", key, "-"), value) << key;
    }
    // The section must hold exactly the twelve keys listed, so one more, such as a key for the
    // swap, would fail.
    EXPECT_TRUE(platform::GetProfileSection(ini, "MusikIO").size() == std::size(written))
        << "the swap is not written";
}

TEST_F(NoteInputWindowTest, MusicInOutRemembersTheDeviceAndOpensTheLibrarysDialog) {
    Start();
    const RecordingTuneControl library;
    TuneRequest request;
    request.settings.Init();
    request.settings.SetDeviceName("FluidSynth");
    request.settings.SetSoundName("Flute");
    // The device and the sound are placed in the library's request for the default port. The frame
    // has to fetch them from there when the command runs.
    library.SetRequest(TuneNote::kDefaultPort, &request);
    ClearRecordedTuneCalls();
    EXPECT_TRUE(window_->Router().StateOf(cmd::kMusicInOut).enabled);
    window_->Router().Dispatch(cmd::kMusicInOut);
    char dialog[64];
    // The window is cast to QWidget before it becomes a void pointer, because the address of the
    // base part may differ from that of the whole window, and the log is compared as text.
    std::snprintf(dialog, sizeof dialog, "C85 %p 1 5963779",
                  static_cast<void*>(static_cast<QWidget*>(window_)));
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), dialog), calls.end());
    EXPECT_EQ(Frame().GetRememberedDevice(), "FluidSynth");
    EXPECT_EQ(Frame().GetRememberedSound(), "Flute");
    // Both keys run it.
    const QList<QKeySequence> keys = window_->Router().Action(cmd::kMusicInOut)->shortcuts();
    EXPECT_EQ(keys, (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+E")),
                                         QKeySequence(QStringLiteral("Ctrl+M"))}));
}

TEST_F(NoteInputWindowTest, MenusOfferTheNewCommands) {
    Start();
    const auto texts = [this](const char* title) {
        QStringList found;
        for (QMenu* menu : window_->MenuBarMenus()) {
            if (menu->title() == QString::fromUtf8(title)) {
                // The menu is never opened here, so the signal is sent by hand to let entries that
                // are filled in or updated on opening take effect. An unknown title leaves the
                // list empty and the checks fail without a crash.
                emit menu->aboutToShow();
                for (QAction* action : menu->actions()) {
                    found << action->text();
                }
            }
        }
        return found;
    };
    EXPECT_TRUE(texts("&Music").contains(QStringLiteral("&Music-In/Out...\tCtrl+E")))
        << texts("&Music").join(",").toStdString();
    EXPECT_TRUE(texts("&Music").contains(QStringLiteral("Music additional &options...")));
    EXPECT_TRUE(texts("&Compose").contains(QStringLiteral("Style editor...")));
    EXPECT_TRUE(texts("&Compose").contains(QStringLiteral("Style assistant...")));
    EXPECT_TRUE(texts("&Help").contains(QStringLiteral("Free Online Update...")));
    EXPECT_TRUE(texts("&Help").contains(QStringLiteral("About &varnel...")));
    EXPECT_EQ(window_->Router().Action(cmd::kStyleEditor)->statusTip(), "Edit harmonization style");
}

TEST_F(NoteInputWindowTest, StyleCommandsShowTheEditorOnceItExists) {
    Start();
    CommandRouter& router = window_->Router();
    // The start-up made the style management window for the first command and the assistant's driver on
    // it for the second.
    ASSERT_NE(windows_.StyleWindow(), nullptr);
    EXPECT_TRUE(router.StateOf(cmd::kStyleEditor).enabled);
    EXPECT_TRUE(router.StateOf(cmd::kStyleAssistant).enabled);
    router.Dispatch(cmd::kStyleEditor);
    EXPECT_TRUE(windows_.StyleWindow()->isVisible()) << "the style window is shown";
    // Hidden again, so the window does not stay open during the steps that follow.
    windows_.StyleWindow()->hide();

    // With both entries cleared the commands must turn themselves off, which shows that their
    // state is worked out anew when asked.
    windows_.SetStyleEditor(nullptr);
    windows_.SetStyleAssistant(nullptr);
    EXPECT_FALSE(router.StateOf(cmd::kStyleEditor).enabled) << "no style editor window";
    EXPECT_FALSE(router.StateOf(cmd::kStyleAssistant).enabled);

    QWidget editor;
    editor.resize(300, 200);
    windows_.SetStyleEditor(&editor);
    int assistantRuns = 0;
    QWidget* assistantParent = nullptr;
    // The driver only counts its runs and notes its parent, so the test can tell that the command
    // started it once, on the main window.
    windows_.SetStyleAssistant([&](QWidget* parent) {
        ++assistantRuns;
        assistantParent = parent;
    });
    EXPECT_TRUE(router.StateOf(cmd::kStyleEditor).enabled);
    EXPECT_TRUE(router.StateOf(cmd::kStyleAssistant).enabled);

    router.Dispatch(cmd::kStyleEditor);
    EXPECT_TRUE(editor.isVisible()) << "a hidden editor is shown";
    // The same command has two tasks: it shows a hidden editor, and it restores one that is
    // minimized.
    editor.showMinimized();
    router.Dispatch(cmd::kStyleEditor);
    EXPECT_FALSE(editor.isMinimized()) << "a shown editor is restored";
    EXPECT_TRUE(editor.isVisible());

    router.Dispatch(cmd::kStyleAssistant);
    EXPECT_EQ(assistantRuns, 1);
    EXPECT_EQ(assistantParent, static_cast<QWidget*>(window_));
    // The editor lives on this function's stack, so the windows must forget it before it is
    // destroyed.
    windows_.SetStyleEditor(nullptr);
}

TEST_F(NoteInputWindowTest, MidiKeysAndThePianoEnterAtTheCaretOfTheActiveScore) {
    Start();
    CVarnelDoc& doc = ActiveDoc();
    Frame().SetInputVoice(0);
    Frame().SetNoteValue(CMainFrame_t::kQuarterNote);
    Frame().OnMidiInput(0x3D90, 0); // C sharp above middle C
    // The release must not enter a second note; the count below stays at one.
    Frame().OnMidiInput(0x3D80, 5);
    ASSERT_EQ(doc.GetNotePauseCount(0), 1);
    // Key 0x3D is 61, one semitone above middle C. It is written on middle C's own line, 8, with a
    // sharp, and not one line higher as D flat.
    EXPECT_EQ(doc.GetNotePause(0, 0).line, 8);
    EXPECT_EQ(doc.GetNotePause(0, 0).accidental, 1);
    EXPECT_EQ(doc.GetNotePause(0, 0).length, 12);
    EXPECT_EQ(window_->ActiveView()->GetInputState().lastEnteredLine, 8);
    EXPECT_EQ(window_->ActiveView()->GetCursorIndex(), 1);

    // The on-screen piano's right button: a rest of the chosen value, halved.
    Frame().SetNoteValue(CMainFrame_t::kFirstRest + 2);
    window_->EnterRest(-1);
    ASSERT_EQ(doc.GetNotePauseCount(0), 2);
    // Half of the quarter's 12.
    EXPECT_EQ(doc.GetNotePause(0, 1).length, 6);
}

TEST_F(NoteInputWindowTest, ComputerKeysPlayInThroughTheScoreWindow) {
    Start();
    CVarnelDoc& doc = ActiveDoc();
    CVarnelView* view = window_->ActiveView();
    ASSERT_NE(view, nullptr);
    // The recording is started before the state changes, so the document is ready when the first
    // key arrives.
    doc.StartRecording(0, &Frame());
    Frame().GetEinspielen().state = EinspielenState::kPlayingIn;
    Frame().GetMusikIO().swapYZ = true;
    QTest::keyPress(view, Qt::Key_Q);
    // A second press without a release is how a held key repeats. It must neither start another
    // note nor end the first.
    QTest::keyPress(view, Qt::Key_Q, Qt::NoModifier); // held: the key repeats
    QTest::qWait(40);
    QTest::keyRelease(view, Qt::Key_Q);
    QTest::keyPress(view, Qt::Key_Z); // the bottom-left letter: the lowest key
    QTest::keyRelease(view, Qt::Key_Z);
    QTest::keyPress(view, Qt::Key_E);
    // An event is complete only when its key is released, which is why E is missing although it
    // was pressed.
    const std::vector<RecordedEvent>& events = doc.GetRecordedEvents();
    ASSERT_EQ(events.size(), 2u) << "Q once, then Z; E is still open";
    EXPECT_EQ(events[0].key & 0xFF, 60u);
    EXPECT_GE(events[0].held, 30u) << "the repeat did not restart the note";
    // The low byte holds the key number. With the swap on, Z plays 48, one octave below the 60 of
    // Q.
    EXPECT_EQ(events[1].key & 0xFF, 48u);
    EXPECT_EQ(Frame().GetEinspielen().lastKeyHeld, 'E');
    Frame().GetEinspielen().state = EinspielenState::kIdle;
}

// ---- the "Links" dialog ----

TEST(LinksDialogTest, BoxesFollowWhatIsAskedAndTheButtonsSetTheResults) {
    struct Case {
        const char* label;
        bool askLink;
        bool askIcon;
        std::function<void(CVerknuepfungen&)> act;
        bool neverAsk;
        bool link;
        bool icon;
    };
    // Builds the action for a row that ends with OK. setChecked also changes a disabled box, so
    // the ticks are limited to enabled ones, as they are for a user.
    const auto ok = [](bool tickLink, bool tickIcon) {
        return [tickLink, tickIcon](CVerknuepfungen& d) {
            if (d.LinkBox()->isEnabled()) {
                d.LinkBox()->setChecked(tickLink);
            }
            if (d.IconBox()->isEnabled()) {
                d.IconBox()->setChecked(tickIcon);
            }
            d.findChild<QPushButton*>(QString::number(kIdOkButton))->click();
        };
    };
    // A result is true only for something that was asked and accepted. With only the launcher
    // asked, the disabled link box is ticked, yet the link result stays false. The last three rows
    // tick a box first and expect that tick to be discarded.
    const Case cases[] = {
        {"OK with both ticked", true, true, ok(true, true), false, true, true},
        {"OK with the link only", true, true, ok(true, false), false, true, false},
        {"only the launcher asked", false, true, ok(true, true), false, false, true},
        {"only the link asked", true, false, ok(true, true), false, true, false},
        {"No", true, true,
         [](CVerknuepfungen& d) {
             d.IconBox()->setChecked(true);
             d.NoButton()->click();
         },
         false, false, false},
        {"Do not ask again", true, true,
         [](CVerknuepfungen& d) {
             d.LinkBox()->setChecked(true);
             d.NeverAskButton()->click();
         },
         true, false, false},
        {"Escape", true, true,
         [](CVerknuepfungen& d) {
             d.LinkBox()->setChecked(true);
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CVerknuepfungen dialog(c.askLink, c.askIcon);
        EXPECT_EQ(dialog.windowTitle(), "Links");
        EXPECT_EQ(dialog.LinkBox()->text(), "Link .vrn files with varnel");
        EXPECT_EQ(dialog.IconBox()->text(), "Create varnel icon on desktop");
        EXPECT_EQ(dialog.LinkBox()->isEnabled(), c.askLink);
        EXPECT_EQ(dialog.LinkBox()->isChecked(), !c.askLink) << "a box not asked is ticked";
        EXPECT_EQ(dialog.IconBox()->isEnabled(), c.askIcon);
        EXPECT_EQ(dialog.IconBox()->isChecked(), !c.askIcon);
        // The dialog is not open yet, so isVisible would be false for both notes. isVisibleTo
        // tells whether the note would show once the dialog does.
        EXPECT_EQ(dialog.LinkNote()->isVisibleTo(&dialog), !c.askLink) << "a box not asked says why";
        EXPECT_EQ(dialog.IconNote()->isVisibleTo(&dialog), !c.askIcon);
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 3) << "OK, No, Do not ask again; no help";
        QTimer::singleShot(0, [&dialog, &c] { c.act(dialog); });
        const int result = dialog.exec();
        // No and "Do not ask again" also close the dialog as accepted, so this value cannot tell
        // the buttons apart; the three fields checked next do.
        EXPECT_EQ(result, c.label == std::string("Escape") ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(dialog.neverAsk, c.neverAsk);
        EXPECT_EQ(dialog.linkChosen, c.link);
        EXPECT_EQ(dialog.iconChosen, c.icon);
    }
}

// The question as the start-up asks it: a box the user cannot change shows a state that holds and says
// why it cannot be changed.
TEST_F(NoteInputWindowTest, TheLinksQuestionSaysWhyABoxCannotBeChanged) {
    struct Case {
        const char* label;
        bool desktop;  ///< the desktop folder exists
        bool launcher; ///< the launcher lies in it
        bool iconTicked;
        bool iconEnabled;
        const char* why; ///< part of the note under the box; empty: no note
    };
    // A disabled box shows what is true of the desktop: unticked when there is no folder for the
    // launcher, ticked when the launcher is already there. Only the missing launcher leaves the
    // user a choice, and then no note is shown.
    const Case cases[] = {
        {"no desktop folder", false, false, false, false, "no desktop folder"},
        {"the launcher is there", true, true, true, false, "already on the desktop"},
        {"the launcher is missing", true, false, false, true, ""},
    };
    Start();
    // From here on the program's own dialog asks.
    windows_.SetLinksDialog({});
    const fs::path desktop = home_ / "Desktop";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts without the folder, so a launcher written for the row before cannot
        // carry over.
        fs::remove_all(desktop);
        if (c.desktop) {
            fs::create_directories(desktop);
        }
        if (c.launcher) {
            WriteText(desktop / "varnel lumo 12.desktop", "[Desktop Entry]\n");
        }
        bool asked = false;
        QTimer::singleShot(0, [&asked, &c] {
            auto* dialog = qobject_cast<CVerknuepfungen*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                // Returns with asked still false, so a dialog that never opened is reported by the
                // check after the call.
                return;
            }
            asked = true;
            EXPECT_TRUE(dialog->LinkBox()->isEnabled()) << "the association is missing: asked";
            EXPECT_EQ(dialog->IconBox()->isChecked(), c.iconTicked);
            EXPECT_EQ(dialog->IconBox()->isEnabled(), c.iconEnabled);
            // The notes are collected while the dialog is still open, since the click below closes
            // it.
            QStringList notes;
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->isVisibleTo(dialog) && !label->text().isEmpty()) {
                    notes << label->text();
                }
            }
            // The answer comes first: a failed check must not leave the dialog waiting.
            dialog->NoButton()->click();
            if (c.why[0] == '\0') {
                EXPECT_TRUE(notes.isEmpty()) << notes.join(QLatin1Char('|')).toStdString();
            } else {
                // Exactly one note may show: the link box is open to change and needs no
                // explanation, so the note belongs to the launcher.
                EXPECT_EQ(notes.size(), 1);
                EXPECT_TRUE(notes.join(QLatin1Char('|')).contains(QLatin1String(c.why), Qt::CaseInsensitive))
                    << notes.join(QLatin1Char('|')).toStdString();
            }
        });
        windows_.AskFileAssociation();
        EXPECT_TRUE(asked);
    }
}

} // namespace
