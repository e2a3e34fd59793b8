// The rules of note input from the MIDI keyboard and the computer-key piano: which MIDI messages count,
// how a MIDI key is spelled, which computer key plays which pitch and how a tapped beat is measured.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace noteinput {

/// The MIDI input's message that carries one short MIDI message.
inline constexpr std::uint32_t kMidiData = 0x3C3;
inline constexpr std::uint32_t kNoteOff = 0x80;
inline constexpr std::uint32_t kNoteOn = 0x90;
/// The open flags of the MIDI input: the callback is a function.
inline constexpr std::uint32_t kCallbackFunction = 0x30000;

/// What the MIDI input's callback passes on for one message (`message` compared on its low 16 bits,
/// `data` status | key << 8 | velocity << 16): status (note-on or note-off, the channel removed) | key
/// << 8, a note-on of velocity 0 as a note-off; nothing for every other message.
std::optional<std::uint32_t> MidiNoteMessage(std::uint32_t message, std::uint32_t data);

/// A MIDI key as a note: the letter step (0 C to 6 B) and its alteration (-1, 0, +1).
struct SpelledKey {
    int step = 0;
    int alteration = 0;
};

/// Spells a MIDI key (0-127) by the black-key preferences (one entry per pitch class; 1 spells a
/// black key as the white key below raised, any other value as the white key above lowered).
SpelledKey SpellMidiKey(int key, const std::array<std::int8_t, 12>& spelling);

/// The staff line of a spelled MIDI key (10 the bottom line of a staff; middle C is 8 on the upper
/// staff): (key div 12 - 4) x 7 + step + 1, 5 more in the tenor and bass (voices 2 and 3), 7 per
/// octave of the shift.
int MidiKeyStaffLine(int key, int step, int voice, int octaveShift);

/// The accidental the next note gets so that it sounds `alteration` where `inForce` is the alteration
/// the key signature and the bar's accidentals give its step: none when they agree, a natural sign (3)
/// for a plain note on an altered step, else the alteration itself.
int AccidentalForMidiNote(int inForce, int alteration);

/// The computer key's pitch during rhythmic playing-in (two rows of a small piano: Y to the period key
/// from 48, Q to the plus key from 60), 0 for keys outside them. With `swapYZ` Y and Z are exchanged
/// first; tenor and bass (voices 2 and 3) sound an octave lower.
int KeyToMidiPitch(int key, bool swapYZ, int voice);

/// The keyboard layouts with Y at the bottom left of the letters (German, Austrian, Swiss German, Czech,
/// Slovak, Hungarian, Slovenian, Croatian), by the input locale's name ("de_AT", "cs_CZ.UTF-8", "hu").
/// The computer-key piano exchanges Y and Z on every other layout, so that the bottom-left letter is
/// its lowest key.
bool HasYAtBottomLeft(std::string_view localeName);

/// The beat a tempo tap measures: the interval since the last tap held to 20-6000 ms, rounded to a
/// multiple of 25 ms.
int TappedBeatLength(std::int64_t intervalMs);

} // namespace noteinput
