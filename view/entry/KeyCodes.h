// The key codes of a pressed key: the virtual-key numbering the note-entry keys are named by.
#pragma once

/// What the key translation knows without a window system: which key sits at a position of a PC
/// keyboard (the evdev code, which is the PC scan code for every key outside the extended block), which
/// code a sign key gets from the character it types, and the key flags. The window code reads the
/// event (view/ui/KeyTranslator.h) and asks these tables.
///
/// Why by position and by sign: the note-entry keys were chosen by what they type (sharp "+" and "#",
/// flat "-", fermata "^", shorten and lengthen "<" and ">"), and their codes follow the user's layout,
/// while the digit row, the number pad and the key left of the bottom letter row are keys by place.
namespace keycodes {

/// A key's scan code as the key flags carry it (the PC's set-1 code) and whether it lies in the
/// extended block (arrows, Insert, Delete, Home, End, the page keys, the right Ctrl and Alt, the pad's
/// Enter and slash); code 0 for a key without one.
struct ScanCode {
    int code = 0;
    bool extended = false;
};
ScanCode ScanCodeOfEvdev(int evdev);

/// The digit row (evdev 2-11) gives '1' to '9' and '0' on any layout; 0 elsewhere.
int DigitRowKey(int evdev);
/// The number pad's digit block (evdev 71-83 without 74 and 78): true.
bool IsNumberPadBlock(int evdev);
/// A key of the number pad: with Num Lock the pad's digits (0x60-0x69) and its decimal point, without
/// it the navigation keys (Home, Up, Page Up, Left, Clear, Right, End, Down, Page Down, Insert,
/// Delete); the pad's minus, plus, star and slash either way. 0 for other keys.
int NumberPadKey(int evdev, bool numLock);
/// The key left of the bottom letter row on ISO keyboards (evdev 86): 226; 0 elsewhere.
int IsoKey(int evdev);

/// The positions of the sign keys (evdev 12, 13, 26, 27, 39, 40, 41, 43, 51, 52, 53).
bool IsSignKeyPosition(int evdev);
/// The code of a sign key by the character it types without Shift, as the US and German layouts name
/// them ('=' or '+' 187, '-' 189, ',' 188, '.' 190, '/' or '#' 191, '`' or 'ö' 192, '[' or 'ß' 219,
/// backslash or '^' 220, ']' or '´' 221, '\'' or 'ä' 222, ';' or 'ü' 186); 0 for another character.
int SignKeyByCharacter(char32_t c);
/// The accidental key a typed character stands for, however the layout reaches it (with Shift, AltGr
/// or on a key of its own): '#' and '+' the sharp keys (191, 187), '-' the flat key (189); 0 for
/// another character. Shift that only made the character asks for no double sign.
int AccidentalKeyByCharacter(char32_t c);
/// Whether a digit of the digit row gives way to the accidental its key types ('#' on Shift+3 of the
/// US layout): only digits without a meaning of their own with Shift in note entry (3, 5, 9). The
/// others keep their place ('+' is Shift+1 on the Swiss layout, where Shift+1 is the whole rest).
bool DigitGivesWayToAccidental(int digit);
/// The code of the sign key at a position as the US layout has it there; 0 off the sign keys.
int SignKeyByUsPosition(int evdev);
/// The letter at a position of the US layout ('A' to 'Z'); 0 off the letter keys.
int LetterByUsPosition(int evdev);

/// The code of a character read as the US layout types it, with or without Shift: letters, digits and
/// their shifted signs ('&' is '7'), the sign keys and their shifted signs ('<' is the comma key);
/// 0 for other characters. What a key event without a scan code (a synthesized one) is taken as.
int KeyOfUsCharacter(char32_t c);

/// The key flags: the scan code in bits 0-7, bit 8 for an extended key, bit 13 while Alt is held,
/// bit 14 for a repeated key (the key was already down).
int MakeKeyFlags(int scanCode, bool extended, bool alt, bool repeat);

} // namespace keycodes
