// The options of a MIDI export and how the export dialog reads them from its edit fields.
#pragma once

#include <string>
#include <string_view>

/// What the MIDI export asks before it writes: ticks per quarter, the sixteenths of silence before the
/// music, and the sounding part of every note in percent. The export starts from these defaults every
/// time.
struct MidiExportOptions {
    int timebase = 96;
    int blank = 0;
    int percent = 100;
};

/// The time base of an edit text: its leading decimal number; 23 or less gives 24, above 9600 gives
/// 9600, anything else is rounded down to a multiple of 4.
int NormaliseMidiTimebase(std::string_view text);
/// The starting blank of an edit text: its leading decimal number within 0-32.
int NormaliseMidiBlank(std::string_view text);
/// The note length of an edit text: trimmed, one final "%" removed and trimmed again, then its leading
/// decimal number; below 1 or above 100 gives 100.
int NormaliseMidiNoteLength(std::string_view text);

/// The texts the dialog shows: "%i" for the time base and the blank, "%i %" for the note length.
std::string FormatMidiNumber(int value);
std::string FormatMidiNoteLength(int percent);
