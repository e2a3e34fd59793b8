// Widget tests of the score view's playback: Play from the caret with the caret following, one voice
// alone, the end of playback, the note preview with its worker, Midi Reset and rhythmic playing-in. The
// recording playback library hears the notes; a fake playback thread brings the news of playback.
#include "document/playback/PlaybackListener.h"
#include "forms/graphic/FugueSchemaDisplay.h"
#include "model/app/CommandIds.h"
#include "tests/support/RecordingTune.h"
#include "tests/view/ScriptedViewDialogs.h"
#include "tests/view/ViewInputFixture.h"
#include "view/ui/NoteOutput.h"

#include <QFocusEvent>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts by prefix: rfind(entry, 0) can match only at position 0, so "C20" counts "C20 h=65535 p=0
// a=2" whatever its arguments, but not a call that has "C20" further in.
int CountCalls(const std::vector<std::string>& calls, const std::string& entry) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(entry, 0) == 0; }));
}

/// The playback a test runs: StartPlay records how it was called and makes the document play as the
/// real one does; the test's playback thread then brings the news.
class FakePlayback final : public NoteOutput {
public:
    bool StartPlay(CVarnelDoc& doc, CMainFrame_t* frame, PlaybackListener* listener,
                   unsigned startTime) override {
        starts.push_back(startTime);
        // Taking the calls also empties the record: what the library heard before playback is kept
        // here, and a later TakeRecordedTuneCalls in the test shows only what came after the
        // start.
        callsAtStart = TakeRecordedTuneCalls();
        // The switches are copied now because the view puts them back when playback ends, so a
        // test could not read them afterwards.
        for (int v = 0; v < 4; ++v) {
            switchesAtStart[static_cast<std::size_t>(v)] = frame->IsVoiceAudible(v);
        }
        doc_ = &doc;
        frame_ = frame;
        listener_ = listener;
        // Both marks are needed: the frame's playing document and the document's own flag are
        // separate, and the tests look at each of them.
        frame->SetPlayingDocument(&doc);
        doc.SetPlaying(true);
        return true;
    }
    /// From a thread of its own, as the timer posts them: positions of the current voice, play
    /// positions, and with `end` the end (the frame forgets the document after telling the listener).
    void Play(const std::vector<int>& positions, bool end = true, const std::vector<unsigned>& schema = {}) {
        // Capturing by reference is sound because the thread is joined before Play returns. The
        // main thread waits in join meanwhile, so the listener's news is handled only when the
        // test calls Deliver.
        std::thread thread([&] {
            for (const int index : positions) {
                listener_->OnVoicePosition(frame_->GetInputVoice(), index);
            }
            for (const unsigned position : schema) {
                listener_->OnPlayPosition(position);
            }
            if (end) {
                // The listener must be told first, while the frame still names the document as
                // playing. By the time Play returns, the frame has forgotten it and its playing
                // flag is off.
                listener_->OnPlaybackEnded(*doc_);
                frame_->ClearPlayingDocument(doc_);
                doc_->SetPlaying(false);
            }
        });
        thread.join();
    }

    // One entry for each StartPlay, so the size tells how often playback really began; the two
    // fields below hold the latest start only.
    std::vector<unsigned> starts;
    std::vector<std::string> callsAtStart;
    std::array<bool, 4> switchesAtStart{};

private:
    // Not owned, and null until StartPlay has run. Play uses all three without a check, so a test
    // has to start playback through the view before it calls Play.
    CVarnelDoc* doc_ = nullptr;
    CMainFrame_t* frame_ = nullptr;
    PlaybackListener* listener_ = nullptr;
};

/// A fugue schema window that records what the view tells it.
class RecordingSchema final : public QWidget, public FugueSchemaDisplay {
public:
    // The counter belongs to the test and not to the window, because it is read after the window
    // has been deleted; it must outlive the window.
    explicit RecordingSchema(int& closes) : closes_(closes) {}
    void SetPlayPosition(int time48) override { positions.push_back(time48); }
    void Close() override { ++closes_; }
    std::vector<int> positions;

private:
    int& closes_;
};

// Puts the view on the recording library, a fake playback and scripted dialogs. A test gives a
// command, lets playback_ report from its thread, and calls Deliver before it checks what the view
// made of the news.
class ViewPlaybackTest : public ViewInputTest {
protected:
    ViewPlaybackTest() : host_(*doc) {
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        // Drops whatever loading the library recorded, so each test counts from an empty record.
        ClearRecordedTuneCalls();
        frame.SetHost(&host_);
        frame.GetMusikIO().reverberation = 60;
        view->SetNoteOutput(&playback_);
        view->SetDialogs(&dialogs_);
    }
    ~ViewPlaybackTest() override {
        // The view goes first: host_, playback_ and dialogs_ are members of this class and are
        // destroyed before the base class's members, so a view left to the base would outlive the
        // objects it points to. The host is detached only afterwards, because closing a view
        // during playback still calls it to restore the menu bar.
        view.reset();
        frame.SetHost(nullptr);
    }

    // Sends the event straight to the view, so the test does not depend on the window system
    // giving it the focus.
    void Focus() {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(view.get(), &in);
    }
    // Runs several rounds, so that an event posted while another is being handled is dealt with
    // too.
    static void Deliver() {
        for (int k = 0; k < 3; ++k) {
            QApplication::processEvents();
        }
    }
    // The voice is set before the index because the index counts within that voice; voice 5 is the
    // symbol row.
    void Caret(int voice, int index) {
        frame.SetInputVoice(voice);
        view->RepaintScore();
        view->SetCursorIndex(index);
    }
    // The caret's size during playback: 2 units wide and the staff distance plus 52 high, scaled
    // by the zoom in percent. Adding 50 before the division rounds to the nearest pixel: at 75 %
    // the width is (150 + 50) / 100 = 2.
    QSize PlayCaret() const {
        return {(view->GetZoom() * 2 + 50) / 100,
                ((doc->GetStaffDistance() + 52) * view->GetZoom() + 50) / 100};
    }
    /// Four quarters in the soprano (C, D, E, F), two halves in the alto, nothing in the bass.
    void FillScore() {
        for (int k = 0; k < 4; ++k) {
            AddNote(0, 0, 8 + k, kQuarter);
        }
        AddNote(1, 0, 5, kHalf);
        AddNote(1, 0, 6, kHalf);
        view->RepaintScore();
    }

    CountingHost host_;
    FakePlayback playback_;
    ScriptedViewDialogs dialogs_;
};

// ---- play ----

TEST_F(ViewPlaybackTest, PlayStartsAtTheEarliestOnsetAtTheCaret) {
    FillScore();
    // The symbol row case below depends on this: with a symbol at each of the onsets 0, 12, 24 and
    // 36, index 3 means time 36.
    ASSERT_EQ(doc->GetFunktionCount(), 4) << "the layout pass gave every column a symbol";
    struct Case {
        int voice;
        int cursor;
        unsigned start;
        int cursorAtStart;
    };
    // A quarter is 12 units of time, so the soprano's notes begin at 0, 12, 24 and 36 and the
    // alto's halves at 0 and 24. Index 2 in the soprano is therefore 24, and index 4 lies past the
    // last note.
    const std::vector<Case> cases = {
        {0, 4, 0, 0},  // after the last note: from the beginning
        {0, 2, 24, 2}, // the bass has nothing there and never wins
        {1, 1, 24, 1}, // the alto's second half
        {5, 3, 36, 3}, // the symbol row: the symbol's time
        {-1, 0, 0, 0}, // no voice: the symbol row from its first symbol
    };
    for (const Case& c : cases) {
        frame.SetInputVoice(c.voice);
        // Without a voice no caret is placed here, so the index 0 expected after the command does
        // not come from the test.
        if (c.voice >= 0) {
            Caret(c.voice, c.cursor);
        }
        view->OnCommand(cmd::kPlayBack);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(playback_.starts.empty());
        EXPECT_EQ(playback_.starts.back(), c.start) << c.voice << " " << c.cursor;
        EXPECT_EQ(view->GetCursorIndex(), c.cursorAtStart) << c.voice << " " << c.cursor;
        // Each case has to end its playback, or the next Play command would be taken as a request
        // to stop.
        playback_.Play({});
        Deliver();
        EXPECT_EQ(frame.GetInputVoice(), c.voice) << "the voice comes back";
    }
    EXPECT_EQ(host_.removed, 5);
    EXPECT_EQ(host_.restored, 5);
}

TEST_F(ViewPlaybackTest, PlayAgainStopsAndAnotherPlayingDocumentBlocksPlay) {
    FillScore();
    Caret(0, 0);
    view->OnCommand(cmd::kPlayBack);
    ASSERT_TRUE(doc->IsPlaying());
    // The second command only asks for a stop: the document counts as playing until the playback
    // thread reports the end.
    view->OnCommand(cmd::kPlayBack);
    EXPECT_TRUE(doc->IsStopRequested());
    EXPECT_EQ(playback_.starts.size(), 1u);
    playback_.Play({});
    Deliver();

    CVarnelDoc other;
    // Only the frame knows of this document; its own playing flag is never set. The frame's entry
    // alone has to block both commands.
    frame.SetPlayingDocument(&other);
    for (const int id : {cmd::kPlayBack, cmd::kPlayCurrentVoice}) {
        view->OnCommand(id);
    }
    EXPECT_EQ(playback_.starts.size(), 1u) << "another document plays";
    EXPECT_EQ(host_.removed, 1);
    // Must come before `other` goes out of scope, or the frame would keep a pointer to a destroyed
    // document.
    frame.ClearPlayingDocument(&other);
}

TEST_F(ViewPlaybackTest, TheCaretFollowsAndJumpsBackOnlyWhenAsked) {
    FillScore();
    // Positions are followed only while the view has the focus.
    Focus();
    for (const bool jumpBack : {true, false}) {
        frame.GetMusikIO().jumpBack = jumpBack;
        Caret(0, 1);
        view->OnCommand(cmd::kPlayBack);
        EXPECT_EQ(view->GetCaret().Size(), PlayCaret());
        // Playback is left running here, so that following the notes and jumping back at the end
        // are checked apart. With jumpBack the caret returns to index 1, where Play was given;
        // without it, it stays at 3.
        playback_.Play({1, 2, 3}, false);
        Deliver();
        EXPECT_EQ(view->GetCursorIndex(), 3) << "the caret follows the current voice";
        playback_.Play({});
        Deliver();
        EXPECT_EQ(view->GetCursorIndex(), jumpBack ? 1 : 3) << jumpBack;
        EXPECT_EQ(view->GetCaret().Size(), CVarnelView::CaretSizeAt(view->GetZoom()));
    }
}

TEST_F(ViewPlaybackTest, PositionsAreFollowedOnlyWithTheFocusAndWhileThisDocumentPlays) {
    FillScore();
    Caret(0, 0);
    view->OnCommand(cmd::kPlayBack);
    playback_.Play({2}, false);
    Deliver();
    EXPECT_EQ(view->GetCursorIndex(), 0) << "without the focus";
    Focus();
    // The document's own flag still says it is playing, so this shows that the frame's entry
    // decides whether positions are followed.
    frame.SetPlayingDocument(nullptr);
    playback_.Play({2}, false);
    Deliver();
    EXPECT_EQ(view->GetCursorIndex(), 0) << "the frame plays no document";
    frame.SetPlayingDocument(doc.get());

    CVarnelDoc other;
    // Tells the view's own listener directly, past the fake, which can only report the document it
    // was started with.
    view->GetPlaybackListener().OnPlaybackEnded(other);
    Deliver();
    EXPECT_EQ(host_.restored, 0) << "another document's end is dropped";
    playback_.Play({});
    Deliver();
    EXPECT_EQ(host_.restored, 1);
}

TEST_F(ViewPlaybackTest, OneVoiceAlonePutsEverySwitchBack) {
    FillScore();
    struct Case {
        int voice;
        std::array<bool, 4> during;
    };
    // Voice 1 starts switched off and must still sound when it is played alone. The symbol row,
    // voice 5, plays with only the last switch on.
    for (const Case& c : {Case{1, {false, true, false, false}}, Case{5, {false, false, false, true}}}) {
        frame.SetVoiceAudible(0, true);
        frame.SetVoiceAudible(1, false);
        frame.SetVoiceAudible(2, true);
        frame.SetVoiceAudible(3, true);
        Caret(c.voice, 0);
        view->OnCommand(cmd::kPlayCurrentVoice);
        EXPECT_EQ(playback_.switchesAtStart, c.during) << c.voice;
        EXPECT_TRUE(frame.IsCurrentVoiceOnly());
        playback_.Play({});
        Deliver();
        EXPECT_FALSE(frame.IsCurrentVoiceOnly());
        for (int v = 0; v < 4; ++v) {
            // The switches return to the state set above, with voice 1 off again, and not simply
            // to all on.
            EXPECT_EQ(frame.IsVoiceAudible(v), v != 1) << c.voice << " " << v;
        }
    }
}

TEST_F(ViewPlaybackTest, TheFugueSchemaFollowsThePlayPosition) {
    FillScore();
    int closes = 0;
    auto* schema = new RecordingSchema(closes);
    QPointer<QWidget> alive(schema);
    // The same object is passed as the widget and as the display. The view deletes it on closing,
    // so the test must not; the QPointer turns null when that happens.
    view->SetFugenSchemaGrafik(schema, schema);
    Caret(0, 0);
    view->OnCommand(cmd::kPlayBack);
    playback_.Play({}, true, {0, 12, 24});
    Deliver();
    // The fake sends only 0, 12 and 24; the closing -1 comes from the view when playback ends.
    EXPECT_EQ(schema->positions, (std::vector<int>{0, 12, 24, -1}));
    view->CloseFugenSchemaGrafik();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(alive.isNull()) << "closed and deleted";
}

// ---- the note preview ----

TEST_F(ViewPlaybackTest, EnteredNotesSoundSpelledForTheLibrary) {
    struct Case {
        int voice;
        int line;
        int accidental;
        int keyAccidentals;
        int pitchByte;
        int alterationByte;
    };
    const std::vector<Case> cases = {
        {0, 8, 0, 0, 0, 2},   // middle C
        {0, 11, 1, 0, 3, 3},  // F sharp
        {0, 14, -1, 0, 6, 1}, // B flat, spelled as a flat
        {0, 11, 0, 1, 3, 3},  // F in G major sounds F sharp
        {3, 13, 0, 0, -7, 2}, // C below middle C in the bass
    };
    for (const Case& c : cases) {
        NewScore();
        doc->SetKey(Tonart{c.keyAccidentals, 0});
        AddNote(c.voice, 0, c.line, kQuarter, c.accidental);
        doc->ApplyAccidentals(0);
        ClearRecordedTuneCalls();
        view->OnPreviewNote(c.voice, 0);
        const std::vector<std::string> calls = TakeRecordedTuneCalls();
        // Fatal, since the search below would otherwise return end(), which must not be
        // dereferenced.
        ASSERT_EQ(CountCalls(calls, "C20"), 1) << c.line;
        const auto noteOn = std::find_if(calls.begin(), calls.end(),
                                         [](const std::string& call) { return call.rfind("C20", 0) == 0; });
        int handle = 0;
        int pitch = 0;
        int alteration = 0;
        ASSERT_EQ(std::sscanf(noteOn->c_str(), "C20 h=%d p=%d a=%d", &handle, &pitch, &alteration), 3);
        EXPECT_EQ(handle, 0xFFFF);
        EXPECT_EQ(pitch, c.pitchByte) << c.line;
        EXPECT_EQ(alteration, c.alterationByte) << c.line;
    }
    // The last case wrote its note in the bass, so the soprano holds only the rest and the
    // place-holder: indices 0 and Count(0) - 1 reach these two, and 99 lies past the end.
    AddRest(0, kQuarter);
    doc->InsertPlaceholder(0, 0);
    ClearRecordedTuneCalls();
    view->OnPreviewNote(0, 0);
    view->OnPreviewNote(0, Count(0) - 1);
    view->OnPreviewNote(0, 99);
    EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C20"), 0) << "rests, place-holders and bad indices";
}

TEST_F(ViewPlaybackTest, PlayWaitsUntilThePreviewsAreSilent) {
    // Long enough for the typed notes to be still sounding when Play is given; the check for
    // pending previews below confirms it.
    frame.GetMusikIO().reverberation = 500;
    Caret(0, 0);
    frame.SetNoteValue(CMainFrame_t::kQuarterNote);
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F}) {
        Type(key);
    }
    ASSERT_EQ(Count(0), 4);
    EXPECT_GT(view->GetPendingPreviews(), 0);
    view->OnCommand(cmd::kPlayBack);
    // Checked without Deliver: the command itself waits for the previews and has started playback
    // when it returns. The fake took the calls at that moment, so four C22 among them mean the
    // notes ended beforehand.
    ASSERT_EQ(playback_.starts.size(), 1u);
    EXPECT_EQ(CountCalls(playback_.callsAtStart, "C20"), 4);
    EXPECT_EQ(CountCalls(playback_.callsAtStart, "C22"), 4) << "every preview ended before playback";
    EXPECT_EQ(view->GetPendingPreviews(), 0);
    playback_.Play({});
    Deliver();
}

TEST_F(ViewPlaybackTest, APreviewFirstChecksTheLibrarysDevice) {
    const RecordingTuneControl library;
    TuneRequest request{};
    request.PointAtBlock();
    request.settings.SetDeviceName("First device");
    request.settings.SetSoundName("Flute");
    library.SetRequest(TuneNote::kDefaultPort, &request);
    frame.OnHoerenIo(nullptr); // the names the user saw in the library's dialog
    // Only the device name changes and the sound name stays "Flute", so the message can be about
    // nothing but the device.
    request.settings.SetDeviceName("Second device");
    library.SetRequest(TuneNote::kDefaultPort, &request);
    AddNote(0, 0, 10, kQuarter);
    doc->ApplyAccidentals(0);
    frame.GetMusikIO().playInput = false;
    view->OnPreviewNote(0, 0);
    ASSERT_EQ(presenter_.shown.size(), 1u) << "checked even when nothing sounds";
    EXPECT_NE(presenter_.shown.front().find("music output device"), std::string::npos);
    view->OnPreviewNote(0, 0);
    EXPECT_EQ(presenter_.shown.size(), 1u) << "each change is told once";
}

TEST_F(ViewPlaybackTest, WithPlayInputOffNothingSounds) {
    frame.GetMusikIO().playInput = false;
    Caret(0, 0);
    frame.SetNoteValue(CMainFrame_t::kQuarterNote);
    Type(Qt::Key_C);
    ASSERT_EQ(Count(0), 1);
    EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C20"), 0);
}

TEST_F(ViewPlaybackTest, ClosingTheViewEndsEveryPreviewAtOnce) {
    // Longer than the 1000 ms allowed below: a view that waited for its previews to run out would
    // fail the test.
    frame.GetMusikIO().reverberation = 1500;
    for (int k = 0; k < 3; ++k) {
        AddNote(0, 0, 10 + k, kQuarter);
        doc->ApplyAccidentals(0);
        view->OnPreviewNote(0, k);
    }
    EXPECT_EQ(view->GetPendingPreviews(), 3);
    const auto started = std::chrono::steady_clock::now();
    view.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    EXPECT_EQ(CountCalls(calls, "C20"), 3);
    // C20 begins a note and C22 ends it, so equal counts mean that no preview was left sounding.
    EXPECT_EQ(CountCalls(calls, "C22"), 3);
}

TEST_F(ViewPlaybackTest, MidiResetSilencesTheLibraryOrStops) {
    view->OnCommand(cmd::kMidiReset);
    EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C25"), 1);
    FillScore();
    Caret(0, 0);
    view->OnCommand(cmd::kPlayBack);
    view->OnCommand(cmd::kMidiReset);
    EXPECT_TRUE(doc->IsStopRequested());
    // The start of playback emptied the record, so the C25 of the first reset is not counted
    // again: during playback the command only requests a stop.
    EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C25"), 0);
    playback_.Play({});
    Deliver();
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(cmd::kMidiReset, state));
    EXPECT_TRUE(state.enabled);
}

// ---- the real playback ----

TEST_F(ViewPlaybackTest, WithoutALibraryPlayComesBackAtOnce) {
    app_.GetBrvtune().Unload();
    // Without a note output of the test's own, the view uses the real playback.
    view->SetNoteOutput(nullptr);
    FillScore();
    Focus();
    frame.GetMusikIO().jumpBack = false;
    Caret(1, 1);
    view->OnCommand(cmd::kPlayCurrentVoice);
    EXPECT_EQ(host_.removed, 1);
    // The end arrives as a posted event, so the host is restored only once events are processed.
    Deliver();
    EXPECT_EQ(host_.restored, 1) << "the end was posted at once";
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(frame.GetPlayingDocument(), nullptr);
    EXPECT_FALSE(frame.IsCurrentVoiceOnly());
    EXPECT_TRUE(frame.IsVoiceAudible(0));
    EXPECT_EQ(frame.GetInputVoice(), 1);
    EXPECT_EQ(view->GetCursorIndex(), 1);
    EXPECT_EQ(view->GetCaret().Size(), CVarnelView::CaretSizeAt(view->GetZoom()));
    EXPECT_TRUE(presenter_.shown.empty()) << "start-up has reported the missing library";
    view->OnCommand(cmd::kMidiReset);
    view->OnPreviewNote(0, 0);
    EXPECT_EQ(view->GetPendingPreviews(), 1) << "a note without an id is still ended on time";
}

TEST_F(ViewPlaybackTest, ClosingTheViewWhileItsScorePlaysEndsThePlayback) {
    view->SetNoteOutput(nullptr);
    // Fifty eighths in each of four voices, 6 ticks each: 300 ticks at 4 ms last about 1.2
    // seconds, so the score is still playing when the view is closed just after the first note.
    for (int k = 0; k < 200; ++k) {
        AddNote(k % 4, 0, 10 + k % 5, kEighth);
    }
    doc->SetTempo(48); // 4 ms a tick
    Caret(0, 0);
    view->OnCommand(cmd::kPlayBack);
    ASSERT_TRUE(doc->IsPlaying());
    ASSERT_TRUE(WaitForRecordedTuneCall("C20")) << "a note went out";
    view.reset();
    // Checked before any events are processed: destroying the view must itself bring playback to
    // its end.
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(frame.GetPlayingDocument(), nullptr);
    EXPECT_EQ(host_.restored, 1) << "the menu bar comes back";
    // Runs whatever is still posted now that the view is gone; nothing of it may reach the
    // destroyed view.
    Deliver();
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    EXPECT_GT(CountCalls(calls, "C20"), 0);
    EXPECT_EQ(CountCalls(calls, "C20"), CountCalls(calls, "C22")) << "every note sent was ended";
}

// ---- rhythmic playing-in ----

TEST_F(ViewPlaybackTest, RhythmicPlayingInOpensThroughTheDialogs) {
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(cmd::kRhythmicPlayingIn, state));
    EXPECT_TRUE(state.enabled);
    view->OnCommand(cmd::kRhythmicPlayingIn);
    // The scripted dialogs only write down the request, so no window opens and waits for input.
    EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"playing in"}));
}

} // namespace
