// Note input through the main frame: MIDI messages, the spelling of MIDI keys at the cursor, the
// computer-key piano of rhythmic playing-in with its tempo tapping, and the playback library's devices.
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MainFrameHost.h"
#include "model/app/MessageBox.h"
#include "model/app/NoteInput.h"
#include "model/app/StringTable.h"
#include "model/app/VirtualKeys.h"
#include "model/log/Log.h"
#include "platform/IniFile.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using noteinput::KeyToMidiPitch;

/// A score window that records what the frame asks of it; the alterations in force are set per case.
class RecordingView final : public FrameScoreView {
public:
    // Staff position, marks and modifier of one entered note. The defaulted comparison lets a case
    // check the whole list of notes at once, so an extra or missing note fails as well.
    struct Note {
        int line;
        bool fermata;
        int volta;
        int modifier;
        bool operator==(const Note&) const = default;
    };
    // One call to the recorder, note-on and note-off in the same list so that their order is
    // checked too. The time is on the frame's clock, not a raw MIDI time stamp.
    struct Recorded {
        bool on;
        int key;
        std::int64_t time;
        bool operator==(const Recorded&) const = default;
    };

    // Only a non-null mark. No object lives at this address, so code reached by these cases may
    // test the pointer but must not dereference it.
    FrameDocument* GetFrameDocument() const override { return reinterpret_cast<FrameDocument*>(0x10); }
    void ChangeVoice(int /*voice*/) override {}
    void SetCursorToTime(int /*time*/) override {}
    bool GetVoiceSound(int /*v*/, TuneVoiceSettings& /*settings*/, int& /*volume*/) const override {
        return false;
    }
    // Fills all seven entries, one for each letter from C to B. D major, for example, is {1, 0, 0,
    // 1, 0, 0, 0}: C and F raised. The voice is stored from a const method, which is why
    // askedVoice is mutable.
    void GetAlterationsAtCursor(int v, std::int8_t alterations[7]) const override {
        askedVoice = v;
        std::copy(inForce.begin(), inForce.end(), alterations);
    }
    void InsertNoteAtCursor(int line, bool fermata, int volta, int modifier) override {
        notes.push_back({line, fermata, volta, modifier});
    }
    void InsertRestAtCursor(int modifier) override { rests.push_back(modifier); }
    void RecordNoteOn(int key, std::int64_t time) override { recorded.push_back({true, key, time}); }
    void RecordNoteOff(int key, std::int64_t time) override { recorded.push_back({false, key, time}); }
    // The frame takes the voice for the computer-key piano from here, so a case can change the
    // octave of the next key by setting recordingVoice.
    int GetRecordingVoice() const override { return recordingVoice; }

    std::array<std::int8_t, 7> inForce{};
    mutable int askedVoice = -1;
    int recordingVoice = 0;
    std::vector<Note> notes;
    std::vector<int> rests;
    std::vector<Recorded> recorded;
};

// Supplies the active score window and ignores the other requests. A null view plays the part of a
// frame without a score window.
class Host final : public MainFrameHost {
public:
    FrameScoreView* GetActiveScoreView() override { return view; }
    void RepaintAllScoreViews() override {}
    void ReturnFocus() override {}
    void ShowZoomText(const std::string& /*text*/) override {}
    void FillStilCombo(bool /*refill*/) override {}
    void RemoveMenus() override {}
    void RestoreMenus() override {}
    void FlashText(const std::string& /*text*/) override {}
    FrameScoreView* view = nullptr;
};

/// The playing-in window as the frame sees it: counts its refreshes and its closing.
class Window final : public EinspielenWindow {
public:
    explicit Window(EinspielenState& state) : state_(state) {}
    void UpdateStatus() override { ++updates; }
    // Closing also puts the shared state back to idle, so a case that goes on playing in must call
    // StartPlayingIn again. The window pointer in that state is left as it is.
    void Destroy() override {
        ++destroyed;
        state_.state = EinspielenState::kIdle;
    }
    int updates = 0;
    int destroyed = 0;

private:
    // Refers to the state inside the frame, so the frame must be constructed before this window
    // and outlive it.
    EinspielenState& state_;
};

// Keeps the text of each message box and answers it with OK at once, so no case waits for a user.
class BoxRecorder final : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned /*style*/, int /*helpId*/) override {
        texts.push_back(text);
        return kIdOk;
    }
    std::vector<std::string> texts;
};

// Wires a frame to the recording fakes and gives it a clock that moves only when a case changes
// now_. Expected times can therefore be written as exact numbers.
class NoteInputTest : public ::testing::Test {
protected:
    NoteInputTest() {
        frame_.SetHost(&host_);
        host_.view = &view_;
        // The lambda captures the fixture and reads now_ at each call, so adding to now_ is all it
        // takes to let time pass.
        frame_.SetClock([this] { return now_; });
    }
    /// A playing-in window open in the state given.
    void StartPlayingIn(int state) {
        frame_.GetEinspielen().state = state;
        frame_.GetEinspielen().window = &window_;
    }
    // Calling this again without Release imitates the repeats of a key that is held down.
    void Press(int key) { frame_.ProcessNoteKey(key, 1, 0, false, false); }
    void Release(int key) { frame_.ProcessNoteKeyUp(key, 1, 0); }

    testenv::ScopedTempFolder folder_;
    CVarnelApp app_;
    CMainFrame_t frame_;
    Host host_;
    RecordingView view_;
    // Must stay below frame_: members are initialised in the order of declaration, and this one
    // binds a reference to the frame's playing-in state.
    Window window_{frame_.GetEinspielen()};
    // Starting far from zero keeps clock times apart from MIDI time stamps: 100250 cannot be
    // mistaken for the stamp 250.
    std::int64_t now_ = 100000;
};

// ---- the MIDI input's messages ----

TEST(MidiNoteMessageTest, OnlyNotesGoOnWithoutChannelNoteOnOfVelocityZeroAsNoteOff) {
    // The data holds the status in its lowest byte, then the key, then the velocity. What is
    // passed on keeps the key in the upper byte and the bare status, with channel bits cleared, in
    // the lower one. An empty optional means the message is dropped.
    struct Case {
        const char* label;
        std::uint32_t message;
        std::uint32_t data;
        std::optional<std::uint32_t> passed;
    };
    // Traced for 0x504595: status 0x95 is a note-on on channel 5, the key is 0x45 and the velocity
    // 0x50, which leaves 0x4590. With 0x003C94 the velocity is 0, so the status becomes 0x80 and
    // the result is 0x3C80.
    const Case cases[] = {
        {"note-on", 0x3C3, 0x643C90, 0x3C90},
        {"note-off", 0x3C3, 0x403C80, 0x3C80},
        {"note-on on channel 5", 0x3C3, 0x504595, 0x4590},
        {"note-off on channel 16", 0x3C3, 0x00458F, 0x4580},
        {"note-on of velocity 0", 0x3C3, 0x003C94, 0x3C80},
        {"only the low 16 bits of the message count", 0xABCD03C3, 0x643C90, 0x3C90},
        {"another message", 0x3C4, 0x643C90, std::nullopt},
        {"controller", 0x3C3, 0x7F07B0, std::nullopt},
        {"program change", 0x3C3, 0x0005C3, std::nullopt},
        {"pitch bend", 0x3C3, 0x4000E0, std::nullopt},
        {"system message", 0x3C3, 0x0000F8, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(noteinput::MidiNoteMessage(c.message, c.data), c.passed) << c.label;
    }
}

// ---- a MIDI key entered at the cursor ----

TEST_F(NoteInputTest, MidiKeysAreSpelledAndPlacedAtTheCursor) {
    constexpr int kRest = 7;
    // The defaults stand for a quarter note without octave shift, in a key without signs. The rows
    // give their fields by position, so a new field belongs at the end or every row changes its
    // meaning.
    struct Case {
        const char* label;
        int voice;
        int key;
        int value = CMainFrame_t::kQuarterNote;
        int octave = 0;
        std::array<std::int8_t, 7> inForce = {};
        int sharpEntry = 1; ///< the spelling entry of the key's pitch class when it is black
        int result = 0;
        std::optional<int> line = std::nullopt; ///< nothing: no note entered
        int accidental = 0;
    };
    const Case cases[] = {
        {"soprano middle C", 0, 60, 3, 0, {}, 1, 0, 8, 0},
        {"soprano lowest line", 0, 47, 3, 0, {}, 1, 0, 0, 0},
        {"soprano too low", 0, 46, 3, 0, {}, 1, -1, std::nullopt, 0},
        {"soprano too high", 0, 95, 3, 0, {}, 1, 1, std::nullopt, 0},
        {"bass lowest line", 3, 38, 3, 0, {}, 1, 0, 0, 0},
        {"bass middle C takes the letter keys' offset", 3, 60, 3, 0, {}, 1, 0, 13, 0},
        {"tenor as bass", 2, 60, 3, 0, {}, 1, 0, 13, 0},
        {"octave shift up", 0, 60, 3, 1, {}, 1, 0, 15, 0},
        {"C sharp by default", 0, 61, 3, 0, {}, 1, 0, 8, 1},
        {"D flat when C sharp is spelled flat", 0, 61, 3, 0, {}, -1, 0, 9, -1},
        {"any other entry spells flat", 0, 61, 3, 0, {}, 0, 0, 9, -1},
        {"C sharp in D major needs no sign", 0, 61, 3, 0, {1, 0, 0, 1, 0, 0, 0}, 1, 0, 8, 0},
        {"F in G major gets a natural", 0, 65, 3, 0, {0, 0, 0, 1, 0, 0, 0}, 1, 0, 11, 3},
        {"B flat in F major needs no sign", 0, 70, 3, 0, {0, 0, 0, 0, 0, 0, -1}, -1, 0, 14, 0},
        {"A sharp where B flat is in force", 0, 70, 3, 0, {0, 0, 0, 0, 0, 0, -1}, 1, 0, 13, 1},
        {"too low with no value chosen", 0, 46, 0, 0, {}, 1, -1, std::nullopt, 0},
        {"no value chosen", 0, 60, 0, 0, {}, 1, 0, std::nullopt, 0},
        {"a rest value", 0, 60, kRest, 0, {}, 1, 0, std::nullopt, 0},
        {"the symbol row", CMainFrame_t::kSymbolRow, 60, 3, 0, {}, 1, 0, std::nullopt, 0},
    };
    // One frame serves all the rows, so each round sets every input again and does not rely on
    // what the row before left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        frame_.SetInputVoice(c.voice);
        frame_.SetNoteValue(c.value);
        frame_.SetOctaveShift(c.octave);
        frame_.SetAccidental(2); // stays when nothing is entered
        // The table is indexed by pitch class: key 61 uses entry 1 and key 70 entry 10. Entry 1
        // spells the black key as a raised lower letter, the other values tried as a lowered upper
        // letter.
        frame_.GetMusikIO().spelling[static_cast<std::size_t>(c.key % 12)] =
            static_cast<std::int8_t>(c.sharpEntry);
        view_.inForce = c.inForce;
        view_.notes.clear();

        // The result reports the range only: -1 below, 1 above, 0 otherwise. It is 0 even when no
        // note is entered for want of a note value, and the range is judged first, since key 46
        // without a value still gives -1.
        EXPECT_EQ(frame_.EnterMidiNote(c.key, 0), c.result);
        if (c.line) {
            // Must be an assertion that ends the test, because the next line indexes the first
            // note.
            ASSERT_EQ(view_.notes.size(), 1u);
            EXPECT_EQ(view_.notes[0].line, *c.line);
            EXPECT_EQ(frame_.GetAccidental(), c.accidental);
            EXPECT_EQ(view_.askedVoice, c.voice);
        } else {
            EXPECT_TRUE(view_.notes.empty());
            EXPECT_EQ(frame_.GetAccidental(), 2);
        }
        // Puts the whole spelling table back to its defaults; otherwise an entry changed here
        // would still apply in later rows with another pitch class.
        frame_.GetMusikIO() = MusikIOSettings{};
    }
}

TEST_F(NoteInputTest, EnteredNotesCarryTheMarksAndTheModifier) {
    frame_.SetFermata(true);
    frame_.SetVolta(2);
    EXPECT_EQ(frame_.EnterMidiNote(67, -1), 0);
    EXPECT_EQ(view_.notes, (std::vector<RecordingView::Note>{{12, true, 2, -1}}));

    frame_.EnterRest(1);
    EXPECT_EQ(view_.rests, std::vector<int>{1});

    // Without a score window the call still returns 0, so the result alone does not tell whether a
    // note was entered.
    host_.view = nullptr;
    EXPECT_EQ(frame_.EnterMidiNote(67, 0), 0);
    frame_.EnterRest(0);
    EXPECT_EQ(view_.notes.size(), 1u) << "nothing without a score window";
    EXPECT_EQ(view_.rests.size(), 1u);
}

TEST_F(NoteInputTest, MidiNotesEnterOutsidePlayingInAndAreRecordedDuringIt) {
    frame_.OnMidiInput(0x3C80, 10); // a note-off enters nothing
    frame_.OnMidiInput(0x3C90, 20);
    EXPECT_EQ(view_.notes, (std::vector<RecordingView::Note>{{8, false, 0, 0}}));
    EXPECT_TRUE(view_.recorded.empty());

    // The input's time stamps count from its opening, on the frame's clock.
    frame_.OpenMidiInput(nullptr, nullptr);
    // Time moves on after the opening to show which moment counts. The input opened at 100000, so
    // stamp 250 means 100250 and not 105250.
    now_ += 5000;
    // Recording already works while the tempo is being set, not just in the playing-in state
    // proper.
    StartPlayingIn(EinspielenState::kSetTempo);
    frame_.OnMidiInput(0x4090, 250);
    frame_.OnMidiInput(0x4080, 730);
    frame_.OnMidiInput(0x40B0, 800); // no note: nothing
    EXPECT_EQ(view_.recorded,
              (std::vector<RecordingView::Recorded>{{true, 64, 100250}, {false, 64, 100730}}));
    EXPECT_EQ(view_.notes.size(), 1u) << "nothing is entered during playing-in";
}

// ---- the computer-key piano ----

TEST(KeyToMidiPitchTest, TheTwoRowsWithAndWithoutSwapAndInTheLowerVoices) {
    struct Case {
        int key;
        bool swap;
        int voice;
        int pitch;
    };
    // The lower row rises in semitones from 48 at its left end, the upper row from 60 at Q, so
    // they overlap: comma and Q both give 60. Comma and full stop are taken as character codes
    // (44, 46) and as key codes (188, 190). Voices 2 and 3 sound 12 lower, as with Q giving 48,
    // but a key without a pitch stays 0 there and does not become -12.
    const Case cases[] = {
        {'Y', false, 0, 48}, {'Z', false, 0, 69}, {'Y', true, 0, 69},      {'Z', true, 0, 48},
        {'S', false, 0, 49}, {'M', false, 0, 59}, {'Q', false, 0, 60},     {44, false, 0, 60},
        {188, false, 1, 60}, {'L', false, 0, 61}, {'2', false, 0, 61},     {'W', false, 0, 62},
        {46, false, 0, 62},  {190, false, 0, 62}, {'3', false, 0, 63},     {'0', false, 0, 75},
        {'P', false, 0, 76}, {186, false, 0, 77}, {221, false, 0, 78},     {187, false, 0, 79},
        {'Q', false, 2, 48}, {'Z', true, 3, 36},  {187, false, 3, 67},     {'A', false, 0, 0},
        {'A', false, 3, 0},  {'1', false, 0, 0},  {vk::kTab, false, 0, 0}, {0, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyToMidiPitch(c.key, c.swap, c.voice), c.pitch)
            << "key " << c.key << " swap " << c.swap << " voice " << c.voice;
    }
}

TEST(KeyboardLayoutTest, YAtTheBottomLeftByTheInputLocale) {
    // The language part decides, whether a country, a hyphen or an encoding follows or nothing at
    // all.
    for (const char* name :
         {"de_DE", "de_AT", "de_CH", "gsw_CH", "cs_CZ.UTF-8", "sk", "hu_HU", "sl_SI", "hr-HR"}) {
        EXPECT_TRUE(noteinput::HasYAtBottomLeft(name)) << name;
    }
    // The country alone does not count: fr_CH fails although de_CH passes. The language must match
    // as a whole, so neither "dee" nor "d" is taken for "de".
    for (const char* name : {"en_US", "en_GB", "fr_CH", "fr_FR", "C", "POSIX", "", "dee_DE", "d"}) {
        EXPECT_FALSE(noteinput::HasYAtBottomLeft(name)) << name;
    }
}

TEST(TappedBeatTest, IntervalHeldTo20To6000AndRoundedTo25) {
    // The limits apply before the rounding: 10 and -5 are first raised to 20, which gives 25.
    // Rounding leans upwards, since 37 is nearer to 25 by one yet gives 50, and 1012 gives 1025.
    const std::pair<std::int64_t, int> cases[] = {{10, 25},     {20, 25},     {37, 50},     {1000, 1000},
                                                  {1012, 1025}, {6000, 6000}, {9000, 6000}, {-5, 25}};
    for (const auto& [interval, beat] : cases) {
        EXPECT_EQ(noteinput::TappedBeatLength(interval), beat) << interval;
    }
}

TEST_F(NoteInputTest, TabTapsTheBeatWhileTheTempoIsSet) {
    StartPlayingIn(EinspielenState::kSetTempo);
    Press(vk::kTab); // the first tap only stores the time
    // The beat stays at -1 until a second tap gives an interval to measure, and the window has
    // nothing new to show before that.
    EXPECT_EQ(frame_.GetEinspielen().beatMs, -1);
    EXPECT_EQ(window_.updates, 0);
    for (const auto& [interval, beat] :
         std::vector<std::pair<int, int>>{{10, 25}, {20, 25}, {1000, 1000}, {6000, 6000}, {9000, 6000}}) {
        // The key is let go before each tap, so that the next press counts as a new one and not as
        // a repeat.
        Release(vk::kTab);
        now_ += interval;
        Press(vk::kTab);
        // Each interval runs from the tap before, not from the first one. The third measured tap
        // comes 1030 after the first but gives 1000.
        EXPECT_EQ(frame_.GetEinspielen().beatMs, beat) << interval;
    }
    // One refresh for each of the five measured intervals and none for the opening tap.
    EXPECT_EQ(window_.updates, 5);

    // While playing in, Tab taps nothing.
    frame_.GetEinspielen().state = EinspielenState::kPlayingIn;
    Release(vk::kTab);
    now_ += 500;
    Press(vk::kTab);
    // An interval of 500 would have given a beat of 500; the old 6000 shows that the tap was
    // ignored.
    EXPECT_EQ(frame_.GetEinspielen().beatMs, 6000);
}

TEST_F(NoteInputTest, AHeldKeySendsOneNoteOnItsReleaseOneNoteOff) {
    StartPlayingIn(EinspielenState::kPlayingIn);
    frame_.GetMusikIO().swapYZ = true;
    Press('Q');
    now_ += 30;
    Press('Q'); // repeats while held
    now_ += 30;
    Press('Q');
    now_ += 400;
    Release('Q');
    // Changed only while no key is down, so the note-off of Q still belongs to the voice in which
    // it began.
    view_.recordingVoice = 3;
    Press('Z'); // swapped: the bottom-left key, an octave lower in the bass
    now_ += 100;
    Release('Z');
    // Q goes down at 100000, and the repeats at 30 and 60 add nothing. Its release falls at 100000
    // + 30 + 30 + 400 = 100460. Z starts at that same moment with 48 - 12 = 36 and ends 100 later.
    const std::vector<RecordingView::Recorded> expected = {
        {true, 60, 100000}, {false, 60, 100460}, {true, 36, 100460}, {false, 36, 100560}};
    EXPECT_EQ(view_.recorded, expected);
    // Zero means that no key is held.
    EXPECT_EQ(frame_.GetEinspielen().lastKeyHeld, 0);

    Press('A'); // no pitch: the recorder is given 0, which it ignores
    EXPECT_EQ(view_.recorded.back(), (RecordingView::Recorded{true, 0, 100560}));
    EXPECT_EQ(frame_.GetEinspielen().lastKeyHeld, 'A');
}

TEST_F(NoteInputTest, ReturnKeepsEscapeDropsTheRecordingBothCloseTheWindow) {
    frame_.SetNoteValue(CMainFrame_t::kQuarterNote);
    // The window's closing set the state to idle, so each round has to open playing-in afresh.
    for (const auto& [key, accept] : {std::pair{vk::kReturn, 1}, std::pair{vk::kEscape, 0}}) {
        StartPlayingIn(EinspielenState::kPlayingIn);
        // Starts from the opposite value, so the expected one can only come from the key press.
        frame_.GetEinspielen().accept = 1 - accept;
        const int destroyedBefore = window_.destroyed;
        Press(key);
        EXPECT_EQ(frame_.GetEinspielen().accept, accept);
        EXPECT_EQ(window_.destroyed, destroyedBefore + 1);
    }
    EXPECT_TRUE(view_.recorded.empty());

    // Note-entry keys do nothing to the entry state while playing in.
    StartPlayingIn(EinspielenState::kPlayingIn);
    // This key has no pitch, but during playing-in it still goes to the recorder, as a note-on of
    // key 0. That is the single entry counted at the end.
    Press('1');
    EXPECT_EQ(frame_.GetNoteValue(), CMainFrame_t::kQuarterNote);
    frame_.GetEinspielen().state = EinspielenState::kIdle;
    Release('1'); // outside playing-in a released key does nothing
    EXPECT_EQ(view_.recorded.size(), 1u);
}

// ---- the playback library: MIDI input and devices ----

TEST_F(NoteInputTest, MidiInputOpensThroughTheLibraryAndIsLogged) {
    frame_.OpenMidiInput(nullptr, nullptr);
    EXPECT_EQ(frame_.GetMidiInHandle(), 0) << "an unbound entry's -1 is no input";

    // From here on the library's entries are bound to one that only notes its calls. The input
    // opened above ran without it.
    ASSERT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
    // Drops whatever loading the library recorded, so the comparison below sees the opening call
    // alone.
    ClearRecordedTuneCalls();
    int instance = 0;
    // The plus sign turns the lambda into a plain function pointer. The address of instance is the
    // value handed along with the callback, and it is expected again in the recorded call.
    frame_.OpenMidiInput(
        +[](std::intptr_t, std::uint32_t, void*, std::uint32_t, std::uint32_t) {}, &instance);
    char expected[64];
    std::snprintf(expected, sizeof expected, "C57 callback %p 0x30000", static_cast<void*>(&instance));
    EXPECT_EQ(TakeRecordedTuneCalls(), std::vector<std::string>{expected});
    EXPECT_EQ(frame_.GetMidiInHandle(), 0) << "the library gave no input";
    // Set by hand, because the recording library hands out no input and closing needs one to work
    // on.
    frame_.SetMidiInHandle(5);
    frame_.CloseMidiInput();
    EXPECT_EQ(TakeRecordedTuneCalls(), std::vector<std::string>{"C58"});
    EXPECT_EQ(frame_.GetMidiInHandle(), 0);
}

TEST_F(NoteInputTest, DeviceChangesAreReportedOnce) {
    BoxRecorder boxes;
    app_.SetMessagePresenter(&boxes);
    frame_.CheckTuneDevice(); // nothing remembered yet
    ASSERT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
    const RecordingTuneControl library;
    // Sets the device and sound that the library reports from now on, as if the user had chosen
    // others.
    const auto set = [&library](const char* device, const char* sound) {
        TuneRequest request;
        request.settings.Init();
        request.settings.SetDeviceName(device);
        request.settings.SetSoundName(sound);
        library.SetRequest(TuneNote::kDefaultPort, &request);
    };
    set("FluidSynth", "Grand Piano");
    ClearRecordedTuneCalls();
    int owner = 0;
    frame_.OnHoerenIo(&owner);
    char dialog[64];
    std::snprintf(dialog, sizeof dialog, "C85 %p 1 5963779", static_cast<void*>(&owner));
    // The current request is read before the dialog opens and not again after it. The names
    // remembered are therefore those in force before any choice in the dialog, and the next check
    // can notice a change.
    EXPECT_EQ(
        TakeRecordedTuneCalls(),
        (std::vector<std::string>{"C18 65535 ref=" + std::to_string(TuneRequest::kBlockOffset), dialog}));
    EXPECT_EQ(frame_.GetRememberedDevice(), "FluidSynth");
    EXPECT_EQ(frame_.GetRememberedSound(), "Grand Piano");

    const std::string deviceText = LoadStringText(61271);
    const std::string soundText = LoadStringText(61272);
    struct Step {
        const char* device;
        const char* sound;
        std::vector<std::string> boxes;
    };
    // The order of the steps matters, as each is compared with the names left by the one before. A
    // changed pair is reported once and then remembered, so its repeat is silent. When device and
    // sound change together, only the device is reported.
    const Step steps[] = {
        {"FluidSynth", "Grand Piano", {}}, {"FluidSynth", "Flute", {soundText}},
        {"FluidSynth", "Flute", {}},       {"Other", "Strings", {deviceText}},
        {"Other", "Strings", {}},
    };
    for (const Step& step : steps) {
        set(step.device, step.sound);
        boxes.texts.clear();
        frame_.CheckTuneDevice();
        EXPECT_EQ(boxes.texts, step.boxes) << step.device << " " << step.sound;
    }
    // The presenter is local to this test while the application belongs to the fixture and lives
    // longer, so the pointer must be taken back first.
    app_.SetMessagePresenter(nullptr);
}

TEST_F(NoteInputTest, SettingsReadTheMusikIOSectionAtConstruction) {
    // Must come before the writes: it moves the settings file into the temporary folder, where
    // GetIniPath then points.
    app_.SetUserFolder(folder_.Path().string());
    platform::WriteProfileString(app_.GetIniPath(), "MusikIO", "Alter6", "-1");
    platform::WriteProfileString(app_.GetIniPath(), "MusikIO", "Reverberation", "800");
    // A second frame is needed here, since the fixture's own was built before the file had any
    // entries.
    CMainFrame_t frame;
    frame.LoadSettings(app_, 768);
    // Alter6 fills entry 6. Entry 1 has no key in the file and keeps its default of 1.
    EXPECT_EQ(frame.GetMusikIO().spelling[6], -1);
    EXPECT_EQ(frame.GetMusikIO().spelling[1], 1);
    EXPECT_EQ(frame.GetMusikIO().reverberation, 800);
}

} // namespace
