// The main frame's note-entry state: command sequences, the note-entry keys, check marks, voice switches,
// the voice's instrument and the frame's settings.
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/CommandIds.h"
#include "model/app/MainFrameHost.h"
#include "model/app/VirtualKeys.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Note-entry commands by what they name, counted as the command numbers count them.
namespace command {
// The voice and value commands are consecutive numbers, so each one here is an offset from the
// first of its row. Renumbering the commands must keep these rows unbroken.
constexpr int kAlto = cmd::kVoiceSoprano + 1;
constexpr int kTenor = cmd::kVoiceSoprano + 2;
constexpr int kHalfNote = cmd::kWholeNote + 1;
constexpr int kQuarterNote = cmd::kWholeNote + 2;
constexpr int kEighthNote = cmd::kWholeNote + 3;
constexpr int kQuarterRest = cmd::kWholeRest + 2;
constexpr int kEighthRest = cmd::kWholeRest + 3;
/// The playback switch of voice v (0 soprano .. 3 bass).
constexpr int HearVoice(int v) {
    // Valid for v from 0 to 3. The tests also loop from one result to another, which relies on the
    // four switches being consecutive.
    return cmd::kHearSoprano + v;
}
} // namespace command

constexpr int kNone = CMainFrame_t::kNoBarLine;

/// A score window that does what the real one does with a voice change: the voice becomes current.
class FakeView final : public FrameScoreView {
public:
    // The view keeps only a reference, so the frame must outlive it. Init fills the settings
    // record that GetVoiceSound later copies out.
    explicit FakeView(CMainFrame_t& frame) : frame_(frame) { settings_.Init(); }
    FrameDocument* GetFrameDocument() const override { return nullptr; }
    // Closes the loop of a voice button: the frame's OnCommand asks the view, and the view calls
    // SetCurrentVoice on the frame. Without the call back, a second press would not find the voice
    // current.
    void ChangeVoice(int voice) override {
        changes.push_back(voice);
        frame_.SetCurrentVoice(voice);
    }
    void SetCursorToTime(int time) override { times.push_back(time); }
    // Program, volume and device name are derived from the voice, so a test can tell whose sound
    // was sent. Voice 2 gives program 42, volume 72 and "Device 2".
    bool GetVoiceSound(int v, TuneVoiceSettings& settings, int& volume) const override {
        settings = settings_;
        settings.program = 40 + v;
        settings.SetDeviceName("Device " + std::to_string(v));
        volume = 70 + v;
        return true;
    }
    void GetAlterationsAtCursor(int /*v*/, std::int8_t alterations[7]) const override {
        std::fill(alterations, alterations + 7, std::int8_t{0});
    }
    void InsertNoteAtCursor(int /*line*/, bool /*fermata*/, int /*volta*/, int /*modifier*/) override {}
    void InsertRestAtCursor(int /*modifier*/) override {}
    void RecordNoteOn(int /*key*/, std::int64_t /*time*/) override {}
    void RecordNoteOff(int /*key*/, std::int64_t /*time*/) override {}
    int GetRecordingVoice() const override { return 0; }
    std::vector<int> changes;
    std::vector<int> times;

private:
    CMainFrame_t& frame_;
    TuneVoiceSettings settings_{};
};

// Records what the frame asks of its main window. The counters and lists only grow, so a test
// compares them with everything that happened since the fixture was built.
class FakeHost final : public MainFrameHost {
public:
    FrameScoreView* GetActiveScoreView() override { return view; }
    void RepaintAllScoreViews() override { ++repaints; }
    void ReturnFocus() override { ++focusReturns; }
    void ShowZoomText(const std::string& text) override { zoomTexts.push_back(text); }
    void FillStilCombo(bool refill) override { fills.push_back(refill); }
    void RemoveMenus() override { menus.push_back("remove"); }
    void RestoreMenus() override { menus.push_back("restore"); }
    void FlashText(const std::string& text) override { flashed.push_back(text); }

    // Null means that no score window is active. Tests set it to null midway to see what the frame
    // still does alone.
    FrameScoreView* view = nullptr;
    int repaints = 0;
    int focusReturns = 0;
    std::vector<std::string> zoomTexts;
    std::vector<bool> fills;
    std::vector<std::string> menus;
    std::vector<std::string> flashed;
};

/// The part of the state a case looks at.
struct EntryState {
    // The defaults are the state of a new frame, and InitialState compares against them. Voices
    // run from 0 to 3, -1 is no voice, and the cases use 5 for the symbol row.
    int voice = 0;
    // 0 is no value, 1 to 5 are the notes from whole to sixteenth, and 6 to 10 are the rests in
    // the same order. A quarter note is 3 and a quarter rest 3 + 5 = 8.
    int value = CMainFrame_t::kQuarterNote;
    bool dotted = false;
    // 1 is a sharp, 2 a double sharp, -1 a flat, -2 a double flat and 3 a natural; 0 is none.
    int accidental = 0;
    bool fermata = false;
    int volta = 0;
    // 0 is already a kind, the plain bar line, so "no bar line" needs the separate value kNone.
    int barLine = kNone;
    bool placeholder = false;
};

// The getters must stand in the order of EntryState's members. Several neighbours are ints, so a
// swapped pair would still compile and compare the wrong fields.
EntryState StateOf(const CMainFrame_t& frame) {
    return {frame.GetInputVoice(), frame.GetNoteValue(), frame.IsDotted(),       frame.GetAccidental(),
            frame.GetFermata(),    frame.GetVolta(),     frame.GetBarLineKind(), frame.IsPlaceholderMode()};
}

// Sets every field of EntryState, so cases that share one frame do not inherit these from each
// other. A new field belongs in StateOf, Put and Describe alike.
void Put(CMainFrame_t& frame, const EntryState& state) {
    frame.SetInputVoice(state.voice);
    frame.SetNoteValue(state.value);
    frame.SetDotted(state.dotted);
    frame.SetAccidental(state.accidental);
    frame.SetFermata(state.fermata);
    frame.SetVolta(state.volta);
    frame.SetBarLineKind(state.barLine);
    frame.SetPlaceholderMode(state.placeholder);
}

/// One step of a case: a command, or a key as the view passes it on.
struct Step {
    // 0 marks the step as a key press; Run looks at the key fields only then.
    int command = 0;
    int key = 0;
    bool shift = false;
    bool alt = false;
    // The cases put the scan code in the low bits, 0x100 for an extended key and 0x4000 for a key
    // that was already down.
    int flags = 0;
};
Step Cmd(int id) {
    return {id};
}
Step Key(int key, bool shift = false, bool alt = false, int flags = 0) {
    return {0, key, shift, alt, flags};
}

// This text is both the failure message and the basis of operator==, so each field has to appear
// in it with its own label.
std::string Describe(const EntryState& s) {
    return "voice " + std::to_string(s.voice) + " value " + std::to_string(s.value) + " dot " +
           std::to_string(s.dotted) + " acc " + std::to_string(s.accidental) + " fermata " +
           std::to_string(s.fermata) + " volta " + std::to_string(s.volta) + " bar " +
           std::to_string(s.barLine) + " ph " + std::to_string(s.placeholder);
}

// Two states are equal when their descriptions are. A field left out of Describe would be ignored
// here, and cases differing only in it would pass.
bool operator==(const EntryState& a, const EntryState& b) {
    return Describe(a) == Describe(b);
}

// One row of the table: put the frame into `before`, run the steps, expect `after`. An empty label
// continues the rule named in a row above it.
struct SequenceCase {
    const char* label;
    EntryState before;
    std::vector<Step> steps;
    EntryState after;
};

// Wires a frame to a recording host and view. Commands and keys go into the frame, and its
// requests come back through host_ to view_.
class NoteEntryTest : public ::testing::Test {
protected:
    NoteEntryTest() {
        frame_.SetHost(&host_);
        host_.view = &view_;
    }
    // A command must be accepted by the frame, or the step fails with its number. Key steps are
    // judged only by the state they leave, so a key that does nothing is a valid step.
    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.command != 0) {
                EXPECT_TRUE(frame_.OnCommand(step.command)) << step.command;
            } else {
                frame_.ProcessNoteKey(step.key, 1, step.flags, step.shift, step.alt);
            }
        }
    }
    CMainFrame_t frame_;
    FakeHost host_;
    // Built from frame_, so it is declared after it and destroyed before it.
    FakeView view_{frame_};
};

TEST_F(NoteEntryTest, InitialState) {
    // This frame has no host and was never touched by the fixture, so the checks see just what the
    // constructor sets.
    const CMainFrame_t fresh;
    EXPECT_EQ(StateOf(fresh), EntryState{}) << Describe(StateOf(fresh));
    EXPECT_EQ(fresh.GetSavedNoteValue(), 0);
    EXPECT_EQ(fresh.GetOctaveShift(), 0);
    EXPECT_TRUE(fresh.ArePlaceholdersShown());
    for (int v = 0; v < 4; ++v) {
        EXPECT_TRUE(fresh.IsVoiceAudible(v));
    }
    EXPECT_TRUE(fresh.CanPlay());
    EXPECT_FALSE(fresh.IsCurrentVoiceOnly());
}

TEST_F(NoteEntryTest, CommandAndKeySequences) {
    // A dotted quarter note with sharp, fermata and first volta. With every mark set, a row shows
    // which ones a command clears and which it keeps.
    const EntryState marked{0, 3, true, 1, true, 1, kNone, false};
    // States list only their leading fields, and the rest take EntryState's defaults: {0, 4} is an
    // eighth note in the soprano without marks. Digit keys name the note's denominator, so '4'
    // gives value 3 and Shift+'6' the sixteenth rest, 10. After bar line and double bar line, a
    // second double bar line brings back value 2, so changing the kind must not overwrite the
    // saved value with the 0 then in force. Number-pad 2 with scan code 79 does nothing, though 79
    // works for number-pad 1: key and scan code must match.
    const SequenceCase cases[] = {
        {"second press of the current voice: no voice, value and marks cleared",
         marked,
         {Cmd(cmd::kVoiceSoprano)},
         {-1, 0, false, 0, false, 0, kNone, false}},
        {"then another voice button selects that voice",
         marked,
         {Cmd(cmd::kVoiceSoprano), Cmd(command::kTenor)},
         {2, 0, false, 0, false, 0, kNone, false}},
        {"another voice keeps the value", {0, 4}, {Cmd(cmd::kVoiceBass)}, {3, 4}},
        {"the chosen value again clears it and the marks",
         marked,
         {Cmd(command::kQuarterNote)},
         {0, 0, false, 0, false, 0, kNone, false}},
        {"a value while the symbol row is current clears it",
         {5, 3, true},
         {Cmd(command::kEighthNote)},
         {5, 0}},
        {"a value with no voice current clears it", {-1, 0}, {Cmd(command::kHalfNote)}, {-1, 0}},
        {"a sixteenth clears the dot", {0, 3, true}, {Cmd(cmd::kSixteenthNote)}, {0, 5}},
        {"a sixteenth rest clears the dot", {0, 3, true}, {Cmd(cmd::kSixteenthRest)}, {0, 10}},
        {"another value keeps the dot", {0, 3, true}, {Cmd(command::kEighthNote)}, {0, 4, true}},
        {"a rest clears accidental, fermata and volta, keeps the dot",
         marked,
         {Cmd(command::kQuarterRest)},
         {0, 8, true, 0, false, 0, kNone, false}},
        {"a note value ends bar-line and placeholder mode",
         {0, 0, false, 0, false, 0, 2, true},
         {Cmd(command::kHalfNote)},
         {0, 2}},
        {"bar line, the same bar line again: the value comes back",
         {0, 2},
         {Cmd(cmd::kBarLine)},
         {0, 0, false, 0, false, 0, 0}},
        {"bar line twice restores", {0, 2}, {Cmd(cmd::kBarLine), Cmd(cmd::kBarLine)}, {0, 2}},
        {"bar line, another kind, that kind again restores the first value",
         {0, 2},
         {Cmd(cmd::kBarLine), Cmd(cmd::kDoubleBarLine), Cmd(cmd::kDoubleBarLine)},
         {0, 2}},
        {"the kinds in their own order: a repeat's beginning is kind 3, its end kind 4",
         {0, 2},
         {Cmd(cmd::kRepeatBegin)},
         {0, 0, false, 0, false, 0, 3}},
        {"", {0, 2}, {Cmd(cmd::kRepeatEnd)}, {0, 0, false, 0, false, 0, 4}},
        {"bar line mode clears the marks", marked, {Cmd(cmd::kFinalBarLine)}, {0, 0, false, 0, false, 0, 2}},
        {"placeholder mode clears the value and bar line, then toggles off",
         {0, 3, true, 1, true, 1, 1},
         {Cmd(cmd::kPlaceholder)},
         {0, 0, false, 0, false, 0, kNone, true}},
        {"", {0, 3}, {Cmd(cmd::kPlaceholder), Cmd(cmd::kPlaceholder)}, {0, 0}},
        // Keys as the view passes them on.
        {"digits choose notes, Shift rests", {0, 0}, {Key('4')}, {0, 3}},
        {"", {0, 0}, {Key('6', true)}, {0, 10}},
        {"", {0, 0}, {Key('8'), Key('1')}, {0, 1}},
        {"a top-row digit again clears the value", {0, 0}, {Key('2'), Key('2')}, {0, 0}},
        {"number-pad 1, first press with its scan code",
         {0, 0},
         {Key(vk::kNumpad1, false, false, 79)},
         {0, 1}},
        {"its auto-repeat (key-was-down bit) does nothing",
         {0, 0},
         {Key(vk::kNumpad1, false, false, 79), Key(vk::kNumpad1, false, false, 79 | 0x4000)},
         {0, 1}},
        {"an extended key does nothing", {0, 0}, {Key(vk::kNumpad8, false, false, 72 | 0x100)}, {0, 0}},
        {"the other pad digits by their scan codes", {0, 0}, {Key(vk::kNumpad6, false, false, 77)}, {0, 5}},
        {"", {0, 0}, {Key(vk::kNumpad4, true, false, 75)}, {0, 8}},
        {"", {0, 0}, {Key(vk::kNumpad2, false, false, 79)}, {0, 0}},
        {"plus: sharp, again off", {0, 3}, {Key(vk::kOemPlus)}, {0, 3, false, 1}},
        {"", {0, 3}, {Key(vk::kAdd), Key(vk::kOem2)}, {0, 3}},
        {"Shift+plus: double sharp; plus then replaces it",
         {0, 3},
         {Key(vk::kOemPlus, true), Key(vk::kOemPlus)},
         {0, 3, false, 1}},
        {"minus: flat, Shift double flat", {0, 3}, {Key(vk::kOemMinus)}, {0, 3, false, -1}},
        {"", {0, 3}, {Key(vk::kSubtract, true)}, {0, 3, false, -2}},
        {"N: natural, again off", {0, 3}, {Key('N')}, {0, 3, false, 3}},
        {"", {0, 3}, {Key('N'), Key('N')}, {0, 3}},
        {"accidentals need a note value", {0, 8}, {Key(vk::kOemPlus), Key('N'), Key(vk::kOemMinus)}, {0, 8}},
        {"Alt+3 sharp on, again off; 3 alone nothing", {0, 3}, {Key('3', false, true)}, {0, 3, false, 1}},
        {"", {0, 3, false, 2}, {Key('3', false, true)}, {0, 3, false, 1}},
        {"", {0, 3, false, 1}, {Key('3', false, true), Key('3')}, {0, 3}},
        {"period: dot on, again off", {0, 3}, {Key(vk::kOemPeriod)}, {0, 3, true}},
        {"", {0, 8}, {Key(vk::kOemPeriod), Key(vk::kOemPeriod)}, {0, 8}},
        {"the period leaves a sixteenth undotted", {0, 5}, {Key(vk::kOemPeriod)}, {0, 5}},
        {"", {0, 10}, {Key(vk::kOemPeriod)}, {0, 10}},
        {"Shift+period does nothing", {0, 3}, {Key(vk::kOemPeriod, true)}, {0, 3}},
        {"no value: no dot", {0, 0}, {Key(vk::kOemPeriod)}, {0, 0}},
        {"fermata key on the soprano", {0, 3}, {Key(vk::kOem5)}, {0, 3, false, 0, true}},
        {"not on the alto", {1, 3}, {Key(vk::kOem5)}, {1, 3}},
        {"not with a rest value", {0, 7}, {Key(vk::kOem5)}, {0, 7}},
        {"I: bar line", {0, 4}, {Key('I')}, {0, 0, false, 0, false, 0, 0}},
        {"the key beside Shift needs Alt", {0, 4}, {Key(vk::kOem102)}, {0, 4}},
        {"", {0, 4}, {Key(vk::kOem102, false, true), Key('I')}, {0, 4}},
        {"keys without a rule do nothing", {0, 3}, {Key('Q'), Key(vk::kTab)}, {0, 3}},
    };
    // All rows run on the same frame, and Put starts each one afresh. The message carries the
    // state reached, so a failing row can be read without a debugger.
    for (const SequenceCase& c : cases) {
        Put(frame_, c.before);
        Run(c.steps);
        EXPECT_EQ(StateOf(frame_), c.after) << c.label << ": " << Describe(StateOf(frame_));
    }
}

TEST_F(NoteEntryTest, VoiceChangesGoThroughTheActiveView) {
    frame_.SetInputVoice(0);
    frame_.OnCommand(command::kAlto);
    frame_.OnCommand(command::kAlto);
    // The first press asks for voice 1. The second finds it current and asks for -1, no voice.
    EXPECT_EQ(view_.changes, (std::vector<int>{1, -1}));
    EXPECT_EQ(frame_.GetInputVoice(), -1);

    // Without a score window the voice stays; only the marks of a second press are cleared.
    host_.view = nullptr;
    frame_.SetInputVoice(2);
    frame_.SetNoteValue(4);
    // The soprano is not the current voice 2, so this is a request to change. With no view to
    // carry it out, the frame leaves its voice alone.
    frame_.OnCommand(cmd::kVoiceSoprano);
    EXPECT_EQ(frame_.GetInputVoice(), 2);
    // The tenor is voice 2, the current one, so this counts as a second press and clears value 4
    // even with no view.
    frame_.OnCommand(command::kTenor);
    EXPECT_EQ(frame_.GetNoteValue(), 0);
}

TEST_F(NoteEntryTest, OctavesPlaceholdersAndVoiceSwitches) {
    // The five commands are consecutive, from -2 to 2. The rows reach them from both ends, which
    // also checks that the two named commands lie four apart.
    const struct {
        int command;
        int octave;
    } octaves[] = {{cmd::kOctaveMinus2, -2},
                   {cmd::kOctaveMinus2 + 1, -1},
                   {cmd::kOctaveMinus2 + 2, 0},
                   {cmd::kOctavePlus2 - 1, 1},
                   {cmd::kOctavePlus2, 2}};
    for (const auto& o : octaves) {
        frame_.OnCommand(o.command);
        EXPECT_EQ(frame_.GetOctaveShift(), o.octave) << o.command;
    }

    // Placeholders are shown in a new frame, so the command hides them. The S key below flips the
    // same switch back.
    frame_.OnCommand(cmd::kPlaceholdersShown);
    EXPECT_FALSE(frame_.ArePlaceholdersShown());
    frame_.ProcessNoteKey('S', 1, 0, false, false);
    EXPECT_TRUE(frame_.ArePlaceholdersShown());
    frame_.OnCommand(cmd::kBackground);
    EXPECT_TRUE(frame_.IsBackgroundShown());
    // The command, the S key and the background switch make three. The octave commands ran earlier
    // on the same host and add none.
    EXPECT_EQ(host_.repaints, 3) << "every switch repaints every score window";

    // Switches off voices 0, 1 and 2, which leaves only the bass sounding.
    for (int id = command::HearVoice(0); id <= command::HearVoice(2); ++id) {
        frame_.OnCommand(id);
    }
    EXPECT_TRUE(frame_.IsVoiceAudible(3));
    frame_.OnCommand(command::HearVoice(3));
    EXPECT_TRUE(frame_.IsVoiceAudible(3)) << "the last voice that sounds stays on";
    // With voice 1 sounding again the bass is no longer the last one, so the same command that was
    // refused above now switches it off.
    frame_.OnCommand(command::HearVoice(1));
    frame_.OnCommand(command::HearVoice(3));
    EXPECT_FALSE(frame_.IsVoiceAudible(3));
    EXPECT_TRUE(frame_.IsVoiceAudible(1));
}

TEST_F(NoteEntryTest, CheckMarksFollowTheState) {
    // The setters build a state that the commands would not leave, since choosing a rest clears
    // accidental, fermata and volta. Each check mark can therefore be tested against its own field
    // in a single state.
    Put(frame_, {2, 9, true, -2, true, 2, kNone, false});
    frame_.SetOctaveShift(1);
    const struct {
        int command;
        std::optional<bool> checked;
    } marks[] = {
        {command::kTenor, true},       {cmd::kVoiceSoprano, false},   {command::kEighthRest, true},
        {command::kEighthNote, false}, {cmd::kOctavePlus2 - 1, true}, {cmd::kOctaveMinus2 + 2, false},
        {cmd::kDoubleFlat, true},      {cmd::kFlat, false},           {cmd::kDot, true},
        {cmd::kFermata, true},         {cmd::kSecundaVolta, true},    {cmd::kPrimaVolta, false},
        {cmd::kBarLine, false},        {cmd::kPlaceholder, false},    {cmd::kPlaceholdersShown, true},
        {command::HearVoice(0), true}, {cmd::kPlayBack, false},       {cmd::kPlayCurrentVoice, false},
        {cmd::kBackground, false},
    };
    for (const auto& m : marks) {
        // A new CommandState for each row keeps one command's answer from showing up in the next.
        // If the frame does not handle the command, the state says nothing, so the test stops
        // there.
        CommandState state;
        ASSERT_TRUE(frame_.OnUpdateCommand(m.command, state)) << m.command;
        EXPECT_EQ(state.checked, m.checked) << m.command;
        EXPECT_TRUE(state.enabled) << m.command;
    }
    CommandState other;
    EXPECT_FALSE(frame_.OnUpdateCommand(cmd::kFileSave, other)) << "not the frame's";

    // Playback: checked while a document plays, the current voice's while it plays only that voice.
    int dummy = 0;
    // The address serves only as a non-null pointer that means "something is playing". It points
    // to an int, so nothing reached from this test may use it as a document.
    frame_.SetPlayingDocument(reinterpret_cast<FrameDocument*>(&dummy));
    CommandState play;
    CommandState voice;
    frame_.OnUpdateCommand(cmd::kPlayBack, play);
    frame_.OnUpdateCommand(cmd::kPlayCurrentVoice, voice);
    EXPECT_EQ(play.checked, true);
    EXPECT_EQ(voice.checked, false);
    // The flag moves the check mark from one playback command to the other, so exactly one of the
    // two is checked while a document plays.
    frame_.SetCurrentVoiceOnly(true);
    frame_.OnUpdateCommand(cmd::kPlayBack, play);
    frame_.OnUpdateCommand(cmd::kPlayCurrentVoice, voice);
    EXPECT_EQ(play.checked, false);
    EXPECT_EQ(voice.checked, true);
    // frame_ belongs to the fixture and outlives the local variable, so the pointer is taken back
    // before the variable goes.
    frame_.SetPlayingDocument(nullptr);

    // The view's commands on this state need a score window.
    host_.view = nullptr;
    CommandState sharp;
    frame_.OnUpdateCommand(cmd::kSharp, sharp);
    EXPECT_FALSE(sharp.enabled);
}

TEST_F(NoteEntryTest, ServicesGoToTheMainWindow) {
    // 0 is shown as 100%, not raised to the lower limit. Other values are held between 30 and 500,
    // so 25 shows 30%, 900 shows 500% and 150 stays.
    const struct {
        int percent;
        const char* text;
    } zooms[] = {{0, "100%"}, {25, "30%"}, {150, "150%"}, {900, "500%"}};
    for (const auto& z : zooms) {
        frame_.SetZoomText(z.percent);
        EXPECT_EQ(host_.zoomTexts.back(), z.text) << z.percent;
    }
    frame_.FillStilCombo(true);
    frame_.DeaktivateMenu();
    frame_.AktivateMenu();
    frame_.FlashText("too high");
    EXPECT_EQ(host_.fills, (std::vector<bool>{true}));
    EXPECT_EQ(host_.menus, (std::vector<std::string>{"remove", "restore"}));
    EXPECT_EQ(host_.flashed, (std::vector<std::string>{"too high"}));

    // The jump to a time: no note voice current makes the soprano current first.
    frame_.SetInputVoice(CMainFrame_t::kSymbolRow);
    frame_.JumpToTime(96);
    EXPECT_EQ(frame_.GetInputVoice(), 0);
    frame_.SetInputVoice(3);
    frame_.JumpToTime(12);
    EXPECT_EQ(frame_.GetInputVoice(), 3);
    // Both jumps reach the view in order, whether or not the voice had to change first, and each
    // returns the focus once.
    EXPECT_EQ(view_.times, (std::vector<int>{96, 12}));
    EXPECT_EQ(host_.focusReturns, 2);

    // Without a main window every service does nothing.
    frame_.SetHost(nullptr);
    frame_.SetZoomText(100);
    frame_.FlashText("x");
    frame_.JumpToTime(0);
    frame_.OnCommand(cmd::kPlaceholdersShown);
    // The four texts come from the zoom table above. The call after SetHost(nullptr) added no
    // fifth.
    EXPECT_EQ(host_.zoomTexts.size(), 4u);
}

// Runs the frame's settings against an ini file in a temporary user folder. LoadSettings changes
// the current directory of the whole process, so the fixture saves it and puts it back for the
// tests that follow.
class MainFrameSettingsTest : public ::testing::Test {
protected:
    MainFrameSettingsTest() {
        app_.SetUserFolder(home_.Path().string());
        previous_ = std::filesystem::current_path();
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time home_ goes.
    ~MainFrameSettingsTest() override { std::filesystem::current_path(previous_); }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so a
    // LoadSettings on the next line reads the complete text.
    void WriteIni(const std::string& text) { std::ofstream(app_.GetIniPath()) << text; }

    testenv::ScopedTempFolder home_;
    CVarnelApp app_;
    std::filesystem::path previous_;
};

TEST_F(MainFrameSettingsTest, AnEmptyWorkingFolderBecomesTheCurrentDirectoryAndIsWrittenBack) {
    const std::filesystem::path start = home_.Path() / "start";
    std::filesystem::create_directories(start);
    // No ini was written, so the working folder is empty and the frame has to fall back on this
    // directory. A folder of the test's own makes the expected path known.
    std::filesystem::current_path(start);
    CMainFrame_t frame;
    frame.LoadSettings(app_, 1080);
    EXPECT_EQ(frame.GetWorkingDir(), start.string());
    EXPECT_EQ(app_.GetMyProfileString("Files", "Working Dir"), start.string());
    EXPECT_EQ(frame.GetPrintSize(), 100);
    // With no geometry stored, these are the fallback positions. The next test stores DownY=333
    // and gets that instead.
    EXPECT_EQ(frame.GetDialogPositions().downY, 720);
    EXPECT_EQ(frame.GetDialogPositions().upX, 15);
}

TEST_F(MainFrameSettingsTest, StoredValuesAreReadClampedAndTheWorkingFolderEntered) {
    const std::filesystem::path work = home_.Path() / "work";
    std::filesystem::create_directories(work);
    // The print size is held between 20 and 100: 5 is raised to 20, 250 is lowered to 100, and 60
    // passes unchanged.
    const struct {
        int stored;
        int read;
    } sizes[] = {{5, 20}, {250, 100}, {60, 60}};
    for (const auto& size : sizes) {
        WriteIni("[Geometry]\nPrinting_Size=" + std::to_string(size.stored) +
                 "\nDownY=333\n[Files]\nWorking Dir=" + work.string() +
                 "\nImport Dir=/imports\nExport Dir=x\n");
        // Each round rewrites the ini and loads it into a new frame, so no size is left over from
        // the round before.
        CMainFrame_t frame;
        frame.LoadSettings(app_, 1080);
        EXPECT_EQ(frame.GetPrintSize(), size.read) << size.stored;
        EXPECT_EQ(frame.GetDialogPositions().downY, 333);
        EXPECT_EQ(frame.GetImportDir(), "/imports");
        EXPECT_EQ(frame.GetExportDir(), "x");
        EXPECT_EQ(std::filesystem::current_path(), work);
    }
    CMainFrame_t frame;
    // The limits apply on storing too: 7 becomes 20, and the ini receives the 20. The fallback of
    // 0 in the check below would expose a key that was not written.
    frame.StorePrintSize(7);
    EXPECT_EQ(frame.GetPrintSize(), 20);
    EXPECT_EQ(app_.GetMyProfileInt("Geometry", "Printing_Size", 0), 20u);
    // The setter writes to the ini at once; no separate save follows before the check.
    frame.SetExportDir("/out");
    EXPECT_EQ(app_.GetMyProfileString("Files", "Export Dir"), "/out");
}

TEST_F(MainFrameSettingsTest, TrainingEndClearsTheMark) {
    app_.SetTrainingMark(1);
    // The frame is not handed app_, yet the mark is cleared in it, so the frame finds the
    // application by itself.
    CMainFrame_t frame;
    frame.OnTrainingEnded();
    EXPECT_EQ(app_.GetTrainingMark(), 0);
}

// Adds a loaded recording tune library to the frame, host and view, so a test can read which calls
// a voice change sends out.
class VoiceInstrumentTest : public ::testing::Test {
protected:
    VoiceInstrumentTest() {
        // An ASSERT cannot be used in a constructor because it returns a value-less `return` from
        // it, so a failed load is only noted and the setup goes on.
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        // The optional delays building the control until the library is loaded; as a plain member
        // it would be built before the constructor's body runs.
        control_.emplace();
        frame_.SetHost(&host_);
        host_.view = &view_;
        // Comes last, so calls made during setup do not appear in a test's list.
        ClearRecordedTuneCalls();
    }
    CVarnelApp app_;
    std::optional<RecordingTuneControl> control_;
    CMainFrame_t frame_;
    FakeHost host_;
    FakeView view_{frame_};
};

TEST_F(VoiceInstrumentTest, TheDefaultPortTakesTheVoicesSoundProgramAndVolume) {
    // The frame takes the sound from the active view's GetVoiceSound(2), which gives program 42,
    // volume 72 and "Device 2".
    frame_.SetCurrentVoice(2);
    // Comparing the whole list checks the order as well, and that no further call was made.
    EXPECT_EQ(TakeRecordedTuneCalls(), (std::vector<std::string>{"C18 65535 ref=11", "C17 65535 ref=11"}));
    TuneRequest sent;
    // If the request cannot be read, `sent` holds nothing worth comparing, so the test ends here.
    ASSERT_EQ(app_.GetBrvtune().GetTuneRequest(-1, sent), 0);
    EXPECT_EQ(int{sent.program}, 42);
    EXPECT_EQ(int{sent.volume}, 72);
    // The record lies unaligned inside the request: its fields are copied before they are compared.
    const int size = sent.settings.size;
    const int program = sent.settings.program;
    EXPECT_EQ(size, 384);
    EXPECT_EQ(program, 42);
    EXPECT_EQ(sent.settings.GetDeviceName(), "Device 2");
    // The view supplies no such value, so it must have been in the port's request before. The
    // frame has to change only its own fields and send the others back as they were.
    EXPECT_EQ(int{sent.keyAndMode}, 0xB7) << "the port's other settings stay";
}

TEST_F(VoiceInstrumentTest, NothingIsSentWithoutANoteVoiceOrAScoreWindow) {
    // Neither the symbol row nor -1 is a note voice, so there is no sound to send although a view
    // is active.
    frame_.SetCurrentVoice(CMainFrame_t::kSymbolRow);
    frame_.SetCurrentVoice(-1);
    host_.view = nullptr;
    // Voice 1 does have a sound, but no view is there to supply it. The voice still becomes
    // current, and only the sending is skipped.
    frame_.SetCurrentVoice(1);
    EXPECT_EQ(frame_.GetInputVoice(), 1);
    EXPECT_TRUE(TakeRecordedTuneCalls().empty());
}

TEST_F(VoiceInstrumentTest, TheMidiInputIsClosedOnce) {
    frame_.CloseMidiInput();
    EXPECT_TRUE(TakeRecordedTuneCalls().empty()) << "no input held";
    // Any handle other than 0 counts as an open input. The first close makes one call and resets
    // the handle to 0, so the second close finds nothing to do.
    frame_.SetMidiInHandle(7);
    frame_.CloseMidiInput();
    frame_.CloseMidiInput();
    EXPECT_EQ(TakeRecordedTuneCalls(), (std::vector<std::string>{"C58"}));
    EXPECT_EQ(frame_.GetMidiInHandle(), 0);
}

} // namespace
