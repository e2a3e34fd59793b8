// The main frame's note-entry commands, their check marks and the note-entry keys.
#include "model/app/CMainFrame_t.h"
#include "model/app/CommandIds.h"
#include "model/app/MainFrameHost.h"
#include "model/app/VirtualKeys.h"

#include <optional>

namespace {

/// The bar-line kind a command selects (the numbers of kinds 3 and 4 are swapped); none for others.
std::optional<int> BarLineKindOf(int id) {
    // Kind 0 is a real bar line, so "no bar line" has to be an empty optional. Callers test the
    // optional and not its value; a test of the value would lose kBarLine.
    switch (id) {
    case cmd::kBarLine:
        return 0;
    case cmd::kDoubleBarLine:
        return 1;
    case cmd::kFinalBarLine:
        return 2;
    case cmd::kRepeatBegin:
        return 3;
    case cmd::kRepeatEnd:
        return 4;
    case cmd::kRepeatEndBegin:
        return 5;
    default:
        return std::nullopt;
    }
}

/// The accidental whose check mark a command of the score view shows.
std::optional<int> AccidentalOf(int id) {
    // Sharps count upwards and flats downwards from 0, which means no accidental. The natural
    // therefore needs a number of its own.
    switch (id) {
    case cmd::kSharp:
        return 1;
    case cmd::kDoubleSharp:
        return 2;
    case cmd::kFlat:
        return -1;
    case cmd::kDoubleFlat:
        return -2;
    case cmd::kNatural:
        return CMainFrame_t::kNaturalSign;
    default:
        return std::nullopt;
    }
}

// Both ends are included. The callers subtract the first id from the command to get an index, so
// the ids of each such range must stay consecutive and in order.
bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

/// The note value a digit key chooses (whole 1 to sixteenth 5); none for other keys. Number-pad digits
/// count only when the key flags are exactly their scan code: a first press, not an extended key, so
/// that the key's auto-repeat does nothing.
std::optional<int> DigitNoteValue(int key, int keyFlags) {
    struct Digit {
        int key;
        int numpadKey;
        int scanCode;
        int value;
    };
    // The digits follow the note's denominator and not its internal number: 4 gives a quarter,
    // value 3, and 8 an eighth, value 4. The 6 stands for sixteenth, value 5.
    constexpr Digit kDigits[] = {{'1', vk::kNumpad1, vk::kScanNumpad1, 1},
                                 {'2', vk::kNumpad2, vk::kScanNumpad2, 2},
                                 {'4', vk::kNumpad4, vk::kScanNumpad4, 3},
                                 {'8', vk::kNumpad8, vk::kScanNumpad8, 4},
                                 {'6', vk::kNumpad6, vk::kScanNumpad6, 5}};
    for (const Digit& digit : kDigits) {
        if (key == digit.key || (key == digit.numpadKey && keyFlags == digit.scanCode)) {
            return digit.value;
        }
    }
    return std::nullopt;
}

} // namespace

// Bar line, volta and placeholder mode are dropped before the value is checked, so even a refused
// value leaves those modes. A new valid value in a note voice is taken over. The value already
// set, a value out of range or a missing note voice ends in ClearEntryMarks instead, which is how
// a second press of the same button acts as a switch.
void CMainFrame_t::OnNote(int value) {
    barLineKind_ = kNoBarLine;
    volta_ = 0;
    placeholderMode_ = false;
    if (value != noteValue_ && IsNoteVoice() && value >= 1 && value <= kSixteenthRest) {
        noteValue_ = value;
        // Rests carry neither accidental nor fermata, so marks set for the previous note must not
        // pass on to them.
        if (value >= kFirstRest) {
            accidental_ = 0;
            fermata_ = false;
            volta_ = 0;
        }
        // A sixteenth is the shortest value and takes no dot; the period key in ProcessNoteKey
        // keeps the same rule.
        if (value == kSixteenthNote || value == kSixteenthRest) {
            dotted_ = false;
        }
        return;
    }
    ClearEntryMarks();
}

void CMainFrame_t::SelectBarLineKind(int kind) {
    if (kind < 0 || kind > kMaxBarLineKind) {
        return;
    }
    // The note value is saved just on the step from no bar line to some kind, and before
    // ClearEntryMarks runs. Going on from one kind to another keeps the first saved value: with
    // note value 3, selecting kind 0, then 2, then 2 again brings back 3.
    if (kind != barLineKind_ && barLineKind_ == kNoBarLine) {
        savedNoteValue_ = noteValue_;
    }
    ClearEntryMarks();
    placeholderMode_ = false;
    if (kind != barLineKind_) {
        barLineKind_ = kind;
    } else {
        barLineKind_ = kNoBarLine;
        noteValue_ = savedNoteValue_;
    }
}

void CMainFrame_t::OnPlaceholder() {
    // The marks and the bar line go even when this call switches the mode off, so a placeholder
    // never shares the entry state with them.
    ClearEntryMarks();
    barLineKind_ = kNoBarLine;
    placeholderMode_ = !placeholderMode_;
}

void CMainFrame_t::OnPlaceholderVisibility() {
    placeholdersShown_ = !placeholdersShown_;
    if (host_ != nullptr) {
        host_->RepaintAllScoreViews();
    }
}

void CMainFrame_t::OnVoiceSwitch(int v) {
    if (v < 0 || v > 3) {
        return;
    }
    // At least one voice stays audible. The switch is made first and taken back if it silenced the
    // last voice, so turning off the sole audible voice has no effect.
    SetVoiceAudible(v, !IsVoiceAudible(v));
    if (!IsVoiceAudible(0) && !IsVoiceAudible(1) && !IsVoiceAudible(2) && !IsVoiceAudible(3)) {
        SetVoiceAudible(v, true);
    }
}

void CMainFrame_t::ToggleAccidental(int accidental) {
    // The same accidental twice gives none, while a different one replaces the old: 1 then 1 ends
    // at 0, 1 then -1 ends at -1.
    accidental_ = accidental_ == accidental ? 0 : accidental;
}

void CMainFrame_t::ProcessNoteKey(int key, int /*repeatCount*/, int keyFlags, bool shift, bool alt) {
    // During playing-in the keys are piano keys or tempo taps, so they must not reach the
    // note-entry meanings below. The digit 2, for instance, would otherwise choose a half note.
    if (einspielen_.state != EinspielenState::kIdle) {
        ProcessPlayingInKey(key);
        return;
    }
    if (const std::optional<int> value = DigitNoteValue(key, keyFlags)) {
        // Shift moves the value into the rests, which follow the same order as the notes: a whole,
        // 1, becomes kFirstRest, and a quarter, 3, becomes kFirstRest + 2.
        OnNote(shift ? *value + kFirstRest - 1 : *value);
        return;
    }
    switch (key) {
    // The digit 3 names no note value, so DigitNoteValue lets it through to this switch.
    case '3':
        if (alt && HasNoteValue()) {
            accidental_ = accidental_ == 1 ? 0 : 1;
        }
        break;
    case vk::kOemPlus:
    case vk::kAdd:
    case vk::kOem2:
        if (HasNoteValue()) {
            ToggleAccidental(shift ? 2 : 1);
        }
        break;
    case vk::kOemMinus:
    case vk::kSubtract:
        if (HasNoteValue()) {
            ToggleAccidental(shift ? -2 : -1);
        }
        break;
    case 'N':
        if (HasNoteValue()) {
            ToggleAccidental(kNaturalSign);
        }
        break;
    case vk::kOemPeriod:
        if (!shift && noteValue_ >= 1 && noteValue_ <= kSixteenthRest) {
            // The dot toggles for notes and rests alike, but for either sixteenth the expression
            // is false whatever the dot was before.
            dotted_ = noteValue_ != kSixteenthNote && noteValue_ != kSixteenthRest && !dotted_;
        }
        break;
    case vk::kOem5:
        // The fermata key works in voice 0 alone; in other voices the key is ignored.
        if (HasNoteValue() && GetInputVoice() == 0) {
            fermata_ = !fermata_;
        }
        break;
    case 'I':
        SelectBarLineKind(0);
        break;
    case vk::kOem102:
        if (alt) {
            SelectBarLineKind(0);
        }
        break;
    case 'S':
        OnPlaceholderVisibility();
        break;
    default:
        break;
    }
}

bool CMainFrame_t::OnCommand(int id) {
    if (InRange(id, cmd::kVoiceSoprano, cmd::kVoiceBass)) {
        const int voice = id - cmd::kVoiceSoprano;
        // Choosing the voice that is already active passes -1, which leaves no voice selected.
        SelectVoice(voice == GetInputVoice() ? -1 : voice);
    } else if (InRange(id, cmd::kWholeNote, cmd::kSixteenthNote)) {
        OnNote(id - cmd::kWholeNote + 1);
    } else if (InRange(id, cmd::kWholeRest, cmd::kSixteenthRest)) {
        OnNote(id - cmd::kWholeRest + kFirstRest);
    } else if (InRange(id, cmd::kOctaveMinus2, cmd::kOctavePlus2)) {
        // The first id of the range gives -kMaxOctaveShift and each following id one octave more.
        octaveShift_ = id - cmd::kOctaveMinus2 - kMaxOctaveShift;
    } else if (const std::optional<int> kind = BarLineKindOf(id)) {
        SelectBarLineKind(*kind);
    } else if (id == cmd::kPlaceholder) {
        OnPlaceholder();
    } else if (id == cmd::kPlaceholdersShown) {
        OnPlaceholderVisibility();
    } else if (InRange(id, cmd::kHearSoprano, cmd::kHearBass)) {
        OnVoiceSwitch(id - cmd::kHearSoprano);
    } else if (id == cmd::kBackground) {
        background_ = !background_;
        if (host_ != nullptr) {
            host_->RepaintAllScoreViews();
        }
    } else {
        // False tells the caller that the command is not one of these; the accidental, dot,
        // fermata and volta commands end here too, although OnUpdateCommand shows their marks.
        return false;
    }
    return true;
}

// The branches mirror those of OnCommand and use the same arithmetic from id to value, so a change
// to one mapping must be made in both.
bool CMainFrame_t::OnUpdateCommand(int id, CommandState& state) {
    const bool playing = GetPlayingDocument() != nullptr;
    if (InRange(id, cmd::kVoiceSoprano, cmd::kVoiceBass)) {
        state.checked = GetInputVoice() == id - cmd::kVoiceSoprano;
    } else if (InRange(id, cmd::kWholeNote, cmd::kSixteenthNote)) {
        state.checked = noteValue_ == id - cmd::kWholeNote + 1;
    } else if (InRange(id, cmd::kWholeRest, cmd::kSixteenthRest)) {
        state.checked = noteValue_ == id - cmd::kWholeRest + kFirstRest;
    } else if (InRange(id, cmd::kOctaveMinus2, cmd::kOctavePlus2)) {
        state.checked = octaveShift_ == id - cmd::kOctaveMinus2 - kMaxOctaveShift;
    } else if (const std::optional<int> kind = BarLineKindOf(id)) {
        state.checked = barLineKind_ == *kind;
    } else if (id == cmd::kPlaceholder) {
        state.checked = placeholderMode_;
    } else if (id == cmd::kPlaceholdersShown) {
        state.checked = placeholdersShown_;
    } else if (InRange(id, cmd::kHearSoprano, cmd::kHearBass)) {
        state.checked = IsVoiceAudible(id - cmd::kHearSoprano);
    } else if (id == cmd::kBackground) {
        state.checked = background_;
    } else if (id == cmd::kPlayBack || id == cmd::kPlayCurrentVoice) {
        // While a document plays, exactly one of the two play commands is marked, depending on
        // currentVoiceOnly_; with nothing playing neither is.
        state.checked = playing && currentVoiceOnly_ == (id == cmd::kPlayCurrentVoice);
    } else {
        // The rest are the score view's commands on this state: without a score window they can do
        // nothing, so they are shown disabled.
        const bool hasView = host_ != nullptr && host_->GetActiveScoreView() != nullptr;
        if (const std::optional<int> accidental = AccidentalOf(id)) {
            state.checked = accidental_ == *accidental;
        } else if (id == cmd::kDot) {
            state.checked = dotted_;
        } else if (id == cmd::kFermata) {
            state.checked = fermata_;
        } else if (id == cmd::kPrimaVolta || id == cmd::kSecundaVolta) {
            state.checked = volta_ == (id == cmd::kPrimaVolta ? 1 : 2);
        } else {
            return false;
        }
        // Reached just for ids recognised above, so a command this method does not know keeps the
        // enabled state its caller gave it.
        state.enabled = hasView;
    }
    return true;
}
