// The options of a MIDI export: the normalisation of the export dialog's edit fields.
#include "exchange/midi/MidiExportOptions.h"

#include "engine/netz/NetzText.h"
#include "platform/AsciiText.h"

#include <algorithm>

namespace {

// Turns the typed texts of three edit fields into numbers within the export's limits, and numbers
// back into text. A number out of range is replaced, not refused.
constexpr int kMinTimebase = 24;
constexpr int kMaxTimebase = 9600;
constexpr int kTimebaseStep = 4;
constexpr int kMaxBlank = 32;
constexpr int kFullLength = 100;

} // namespace

int NormaliseMidiTimebase(std::string_view text) {
    const int value = netztext::ParseInt(text);
    if (value < kMinTimebase) {
        return kMinTimebase;
    }
    if (value > kMaxTimebase) {
        return kMaxTimebase;
    }
    // Integer division drops the remainder: 99 gives 96. Both limits are multiples of 4, so
    // rounding down cannot leave the range.
    return value / kTimebaseStep * kTimebaseStep;
}

int NormaliseMidiBlank(std::string_view text) {
    return std::clamp(netztext::ParseInt(text), 0, kMaxBlank);
}

int NormaliseMidiNoteLength(std::string_view text) {
    text = platform::TrimBlanks(text);
    if (!text.empty() && text.back() == '%') {
        text = platform::TrimBlanks(text.substr(0, text.size() - 1));
    }
    const int value = netztext::ParseInt(text);
    // Unlike the blank, this is not clamped to the nearer limit: 0 gives 100, not 1.
    return value < 1 || value > kFullLength ? kFullLength : value;
}

std::string FormatMidiNumber(int value) {
    return std::to_string(value);
}

std::string FormatMidiNoteLength(int percent) {
    return std::to_string(percent) + " %";
}
