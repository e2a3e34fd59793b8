// Note input from the MIDI keyboard and the computer-key piano of rhythmic playing-in, and the playback
// library's input and output dialog: the main frame's side and the rules it follows.
#include "model/app/NoteInput.h"

#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MainFrameHost.h"
#include "model/app/MessageBox.h"
#include "model/app/VirtualKeys.h"
#include "model/log/Log.h"
#include "platform/SequencerPorts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace noteinput {

namespace {

// Keeps the kind of message and drops the channel in the low four bits, so keys count alike on all
// channels: 0x93 becomes 0x90.
constexpr std::uint32_t kStatusMask = 0xF0;
constexpr int kKeysPerOctave = 12;
constexpr int kStepsPerOctave = 7;
/// MIDI key 48 starts the octave whose C lies one line below the upper staff's lowest ledger line zone.
constexpr int kStaffOctave = 4;
/// Tenor and bass take the letter keys' offset (the view's note entry adds the same).
constexpr int kLowerVoiceOffset = 5;
// EnterMidiNote stores this number in accidental_, which the frame's commands compare with
// CMainFrame_t::kNaturalSign, so the two must agree.
constexpr int kNaturalSign = 3;

/// The letter step of each pitch class's white key, -1 for black keys.
constexpr std::array<int, 12> kWhiteStep = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

struct KeyPitch {
    int key;
    int pitch;
};

// The two rows of the computer-key piano. Codes 44 and 46 are the comma and period as characters.
constexpr KeyPitch kKeyPitches[] = {
    {'Y', 48},       {'S', 49},          {'X', 50}, {'D', 51}, {'C', 52},
    {'V', 53},       {'G', 54},          {'B', 55}, {'H', 56}, {'N', 57},
    {'J', 58},       {'M', 59},          {'Q', 60}, {44, 60},  {vk::kOemComma, 60},
    {'L', 61},       {'2', 61},          {'W', 62}, {46, 62},  {vk::kOemPeriod, 62},
    {'3', 63},       {'E', 64},          {'R', 65}, {'5', 66}, {'T', 67},
    {'6', 68},       {'Z', 69},          {'7', 70}, {'U', 71}, {'I', 72},
    {'9', 73},       {'O', 74},          {'0', 75}, {'P', 76}, {vk::kOem1, 77},
    {vk::kOem6, 78}, {vk::kOemPlus, 79},
};

constexpr int kMinTapMs = 20;
constexpr int kMaxTapMs = 6000;
constexpr int kBeatGrainMs = 25;

} // namespace

std::optional<std::uint32_t> MidiNoteMessage(std::uint32_t message, std::uint32_t data) {
    if ((message & 0xFFFF) != kMidiData) {
        return std::nullopt;
    }
    std::uint32_t status = data & kStatusMask;
    if (status != kNoteOff && status != kNoteOn) {
        return std::nullopt;
    }
    const std::uint32_t key = (data >> 8) & 0xFF;
    const std::uint32_t velocity = (data >> 16) & 0xFF;
    // MIDI keyboards may send a release as a note-on with velocity 0. Turning it into a note-off
    // here spares the receivers the velocity, which the result no longer carries: 0x003C93 comes
    // out as 0x3C80.
    if (status == kNoteOn && velocity == 0) {
        status = kNoteOff;
    }
    return status | key << 8;
}

SpelledKey SpellMidiKey(int key, const std::array<std::int8_t, 12>& spelling) {
    // The remainder of a negative number is negative in C++, so it is shifted and reduced again:
    // -1 gives pitch class 11 and not an index before the array.
    const int pitchClass = ((key % kKeysPerOctave) + kKeysPerOctave) % kKeysPerOctave;
    const auto index = static_cast<std::size_t>(pitchClass);
    if (kWhiteStep[index] >= 0) {
        return {kWhiteStep[index], 0};
    }
    // Each black key has a white key on both sides within the table, so index - 1 and index + 1
    // stay in range and give a real step. Key 61 is pitch class 1: with preference 1 it becomes
    // step 0 raised, otherwise step 1 lowered.
    if (spelling[index] == 1) {
        return {kWhiteStep[index - 1], 1};
    }
    return {kWhiteStep[index + 1], -1};
}

int MidiKeyStaffLine(int key, int step, int voice, int octaveShift) {
    // Floor division keeps keys below 0 below the staff.
    const int octave = key >= 0 ? key / kKeysPerOctave : -((-key + kKeysPerOctave - 1) / kKeysPerOctave);
    // Lines count letter steps, not semitones, seven to the octave. Key 60 has octave 5 and step
    // 0, which gives 7 + 0 + 1 = 8; in voice 2 the same key gives 13. The result may lie outside
    // the staff, and EnterMidiNote checks that.
    int line = (octave - kStaffOctave) * kStepsPerOctave + step + 1;
    if (voice == 2 || voice == 3) {
        line += kLowerVoiceOffset;
    }
    return line + kStepsPerOctave * octaveShift;
}

int AccidentalForMidiNote(int inForce, int alteration) {
    // An alteration already in force needs no sign. Otherwise an unaltered note needs a natural to
    // cancel it: with 1 in force and 0 wanted the result is 3, with 0 in force and -1 wanted it is
    // -1.
    if (inForce == alteration) {
        return 0;
    }
    return alteration == 0 ? kNaturalSign : alteration;
}

int KeyToMidiPitch(int key, bool swapYZ, int voice) {
    // The exchange comes before the lookup, so the table needs just one layout. With swapYZ the
    // key Y is looked up as Z and gives 69 instead of 48.
    if (swapYZ && (key == 'Y' || key == 'Z')) {
        key = key == 'Y' ? 'Z' : 'Y';
    }
    const auto* found = std::find_if(std::begin(kKeyPitches), std::end(kKeyPitches),
                                     [key](const KeyPitch& entry) { return entry.key == key; });
    if (found == std::end(kKeyPitches)) {
        // 0 means that the key has no place on the piano.
        return 0;
    }
    return voice == 2 || voice == 3 ? found->pitch - kKeysPerOctave : found->pitch;
}

bool HasYAtBottomLeft(std::string_view localeName) {
    // Cuts the name at the first separator, so "de_AT.UTF-8" gives "de". Without a separator the
    // position is npos and the whole name is compared. The match is exact, including case.
    const std::size_t end = localeName.find_first_of("_-.@");
    const std::string_view language = localeName.substr(0, end);
    constexpr std::string_view kQwertzLanguages[] = {"de", "gsw", "cs", "sk", "hu", "sl", "hr"};
    return std::find(std::begin(kQwertzLanguages), std::end(kQwertzLanguages), language) !=
           std::end(kQwertzLanguages);
}

int TappedBeatLength(std::int64_t intervalMs) {
    // Clamping comes before the cast, so a very long interval cannot overflow the int.
    const auto interval = static_cast<int>(std::clamp<std::int64_t>(intervalMs, kMinTapMs, kMaxTapMs));
    // Rounds to a multiple of 25, going up from a remainder of 8: 507 ms gives 524 / 25 = 20
    // grains or 500 ms, 508 ms gives 21 grains or 525 ms. After the clamp the result lies between
    // 25 and 6000, so a beat is never 0.
    return ((interval + 17) / kBeatGrainMs) * kBeatGrainMs;
}

} // namespace noteinput

namespace {

constexpr const char* kLogTag = "VNL";
/// The playback library's input and output dialog: its mode and parameter word.
constexpr std::int32_t kMusicDialogMode = 1;
constexpr std::int32_t kMusicDialogParameter = 0x5B0003;
constexpr int kIdsDeviceChanged = 61271;
constexpr int kIdsSoundChanged = 61272;

void LogLine(const std::string& text) {
    LogWrite(kLogTag, 1, "", 0, text.c_str(), false);
}

/// The readable MIDI sources, as the log shows them when the input opens.
void LogMidiSources() {
    const std::vector<std::string> ports = platform::ReadableSequencerPorts();
    if (ports.empty()) {
        LogLine("No midi in devices");
        return;
    }
    LogLine("Midi in devices:");
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // The buffer holds just the number and the sign; the port name is joined as a string, so
        // its length does not matter.
        char line[64];
        std::snprintf(line, sizeof line, "%i = ", static_cast<int>(i));
        LogLine(line + ports[i]);
    }
}

} // namespace

// ---- MIDI input ----

void CMainFrame_t::OpenMidiInput(BrvtuneMidiInCallback callback, void* instance) {
    // Comes first, so a second call replaces the open input, and without an application the input
    // still ends up closed.
    CloseMidiInput();
    if (IsLoggingActive()) {
        LogMidiSources();
    }
    CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return;
    }
    // The input's time stamps count from here; adding this start puts them on the frame's clock, so
    // that a recording that mixes MIDI keys and computer keys keeps its durations.
    midiInStart_ = Now();
    const std::intptr_t handle =
        app->GetBrvtune().OpenMidiIn(callback, instance, noteinput::kCallbackFunction);
    // A result of -1 is a failed opening and is kept as 0, so a failure leaves no handle behind.
    midiInHandle_ = handle == -1 ? 0 : handle;
}

// The first word is packed as MidiNoteMessage returns it, with the status in the low byte and the
// key above it. Playing-in needs both press and release with their times to find durations;
// ordinary entry takes the press alone, since the length comes from the chosen note value.
void CMainFrame_t::OnMidiInput(std::uint32_t wParam, std::uint32_t lParam) {
    const std::uint32_t status = wParam & 0xF0;
    const int key = static_cast<int>((wParam >> 8) & 0xFF);
    if (einspielen_.state != EinspielenState::kIdle) {
        FrameScoreView* view = host_ != nullptr ? host_->GetActiveScoreView() : nullptr;
        if (view == nullptr) {
            return;
        }
        const std::int64_t time = midiInStart_ + lParam;
        if (status == noteinput::kNoteOff) {
            view->RecordNoteOff(key, time);
        } else if (status == noteinput::kNoteOn) {
            view->RecordNoteOn(key, time);
        }
        return;
    }
    if (status == noteinput::kNoteOn) {
        // Keys beyond the staff are dropped without a word.
        EnterMidiNote(key, 0);
    }
}

// Returns -1 for a key below the staff and 1 for one above it. 0 covers the rest, including the
// cases where nothing is entered because a voice, a note value, a view or a document is lacking.
int CMainFrame_t::EnterMidiNote(int key, int modifier) {
    constexpr int kHighestLine = 27;
    const int voice = GetInputVoice();
    const noteinput::SpelledKey spelled = noteinput::SpellMidiKey(key, musikIO_.spelling);
    const int line = noteinput::MidiKeyStaffLine(key, spelled.step, voice, octaveShift_);
    // The range is checked before the entry state, so a caller learns of a key beyond the staff
    // even when no note could be entered.
    if (line < 0) {
        return -1;
    }
    if (line > kHighestLine) {
        return 1;
    }
    if (!IsNoteVoice() || !HasNoteValue()) {
        return 0;
    }
    FrameScoreView* view = host_ != nullptr ? host_->GetActiveScoreView() : nullptr;
    if (view == nullptr || view->GetFrameDocument() == nullptr) {
        return 0;
    }
    std::int8_t inForce[7] = {};
    view->GetAlterationsAtCursor(voice, inForce);
    // Must come before the insertion: the accidental is not among the arguments of
    // InsertNoteAtCursor but is left in the frame's state. It replaces whatever accidental the
    // user had chosen.
    accidental_ = noteinput::AccidentalForMidiNote(inForce[spelled.step], spelled.alteration);
    view->InsertNoteAtCursor(line, fermata_, volta_, modifier);
    return 0;
}

void CMainFrame_t::EnterRest(int modifier) {
    if (FrameScoreView* view = host_ != nullptr ? host_->GetActiveScoreView() : nullptr) {
        view->InsertRestAtCursor(modifier);
    }
}

// ---- the computer-key piano ----

int CMainFrame_t::GetKeyboardPianoPitch(int key, int recordingVoice) const {
    return noteinput::KeyToMidiPitch(key, musikIO_.swapYZ, recordingVoice);
}

void CMainFrame_t::ProcessPlayingInKey(int key) {
    EinspielenState& playingIn = einspielen_;
    const std::int64_t now = Now();
    if (playingIn.state == EinspielenState::kSetTempo && key == vk::kTab) {
        // The tap's time on a 32-bit clock; 0 stands for "no tap yet".
        const auto stamp = static_cast<std::uint32_t>(now);
        const std::uint32_t tap = stamp != 0 ? stamp : 1;
        if (playingIn.lastTap != 0) {
            // The unsigned subtraction stays right when the 32-bit clock wraps between two taps:
            // from 0xFFFFFF00 to 0x00000100 it gives 512 ms, hence a beat of 525. The first tap
            // has no partner and just sets the start.
            playingIn.beatMs =
                noteinput::TappedBeatLength(static_cast<std::uint32_t>(tap - playingIn.lastTap));
            playingIn.lastTap = tap;
            if (playingIn.window != nullptr) {
                playingIn.window->UpdateStatus();
            }
        } else {
            playingIn.lastTap = tap;
        }
    }
    if (key == vk::kReturn || key == vk::kEscape) {
        // The answer is stored before the window is destroyed, so code that runs during Destroy
        // already finds it.
        playingIn.accept = key == vk::kReturn ? 1 : 0;
        if (playingIn.window != nullptr) {
            playingIn.window->Destroy();
        }
        return;
    }
    if (key == playingIn.lastKeyHeld) {
        return; // the key repeats while it is held
    }
    if (FrameScoreView* view = host_ != nullptr ? host_->GetActiveScoreView() : nullptr) {
        // The pitch depends on the view's recording voice, and ProcessNoteKeyUp derives it the
        // same way, so that press and release name the same pitch.
        view->RecordNoteOn(GetKeyboardPianoPitch(key, view->GetRecordingVoice()), now);
    }
    playingIn.lastKeyHeld = static_cast<std::uint8_t>(key);
}

void CMainFrame_t::ProcessNoteKeyUp(int key, int /*repeatCount*/, int /*keyFlags*/) {
    if (einspielen_.state == EinspielenState::kIdle) {
        return;
    }
    if (FrameScoreView* view = host_ != nullptr ? host_->GetActiveScoreView() : nullptr) {
        view->RecordNoteOff(GetKeyboardPianoPitch(key, view->GetRecordingVoice()), Now());
    }
    // Forgetting the held key lets the next press of the same key count as a new stroke and not as
    // a repeat.
    einspielen_.lastKeyHeld = 0;
}

void CMainFrame_t::SetClock(MillisecondClock clock) {
    // A new clock does not shift midiInStart_, so it has to be set before OpenMidiInput if MIDI
    // and computer keys are to share one time scale.
    clock_ = std::move(clock);
}

std::int64_t CMainFrame_t::Now() const {
    if (clock_) {
        return clock_();
    }
    // The steady clock does not jump when the system time is changed, so measured durations hold.
    // Its origin is arbitrary; just differences between its values have a meaning.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the playback library's device ----

void CMainFrame_t::OnHoerenIo(void* owner) {
    CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return;
    }
    TuneRequest request;
    app->GetBrvtune().GetTuneRequest(-1, request);
    // The names are taken before the dialog opens, because CheckTuneDevice later compares the
    // current ones with them to see what changed.
    rememberedDevice_ = request.settings.GetDeviceName();
    rememberedSound_ = request.settings.GetSoundName();
    app->GetBrvtune().MainDlgOpen(owner, kMusicDialogMode, kMusicDialogParameter);
}

void CMainFrame_t::CheckTuneDevice() {
    CVarnelApp* app = GetVarnelApp();
    // Empty names mean that there is nothing to compare with, so no change is reported.
    if (app == nullptr || rememberedDevice_.empty() || rememberedSound_.empty()) {
        return;
    }
    TuneRequest request;
    app->GetBrvtune().GetTuneRequest(-1, request);
    const std::string device = request.settings.GetDeviceName();
    const std::string sound = request.settings.GetSoundName();
    // A changed device is reported alone, even if the sound changed with it, so the user gets one
    // box at most.
    if (device != rememberedDevice_) {
        ShowMessageBoxId(kIdsDeviceChanged, kMbOk, 0);
    } else if (sound != rememberedSound_) {
        ShowMessageBoxId(kIdsSoundChanged, kMbOk, 0);
    }
    // Taking over the current names makes each change reported once; a further check without a new
    // change stays silent.
    rememberedDevice_ = device;
    rememberedSound_ = sound;
}
