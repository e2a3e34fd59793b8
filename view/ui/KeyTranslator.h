// A key event as the note-entry keys name it: the virtual-key code and the key flags.
#pragma once

#include <Qt>
#include <optional>

class QKeyEvent;

/// The character a key types without Shift: level 0 of the session's keymap for an X keycode in a
/// keyboard group. The X11 form reads the keymap of Qt's X display (also under XWayland); without one
/// (native Wayland, offscreen) there is no answer. Tests give a table.
class KeymapLookup {
public:
    virtual ~KeymapLookup() = default;
    virtual std::optional<char32_t> UnshiftedCharacter(int xKeycode, int group) const = 0;

protected:
    KeymapLookup() = default;
    KeymapLookup(const KeymapLookup&) = default;
    KeymapLookup& operator=(const KeymapLookup&) = default;
};

/// The keymap of the session's X display.
const KeymapLookup& SystemKeymap();
/// The keymap the translation reads; null puts the session's keymap back (tests set a table).
void SetKeymapLookup(const KeymapLookup* lookup);
const KeymapLookup& ActiveKeymap();

/// Alt as the note-entry keys read it: the Alt key or AltGr (which types as Ctrl+Alt elsewhere, so the
/// keys named with Alt are reached through it too).
bool IsAltHeld(Qt::KeyboardModifiers modifiers);

/// A key as the note-entry keys name it (model/app/VirtualKeys.h) and its key flags.
struct TranslatedKey {
    int key = 0;
    int flags = 0;
    /// The key is an accidental key by the character it typed ('#', '+', '-'): a Shift held made that
    /// character ('+' is Shift+= on the US layout) and asks for no double sign.
    bool signTyped = false;
    bool operator==(const TranslatedKey&) const = default;
};

/// The one translation of key events for the program (the score view, the main frame's note keys,
/// the keyboard piano). With a native scan code (X keycode − 8, the evdev code):
/// - the number pad by position: with Num Lock its digits and point, without the navigation keys;
/// - a key typing '#' or '+' is the sharp key and one typing '-' the flat key (signTyped), on any
///   layout and with any modifier, except on the pad and on the digits that keep their place
///   (keycodes::DigitGivesWayToAccidental);
/// - the digit row by position ('1' to '0' on any layout, with Shift too);
/// - the key left of the bottom letter row (226);
/// - letters from the event's key (they follow the layout);
/// - sign keys by the character they type without Shift in the session's keymap (US or German names),
///   by their US position when the keymap has none or gives another character;
/// - other keys (Esc, Tab, Enter, Backspace, Space, the arrows and page keys, function and modifier
///   keys) from the event's key; letter positions of non-Latin layouts as the US letters there.
/// Without a scan code (a synthesized event) the event's key is read as the US layout types it, '#',
/// '+' and '-' (off the pad) as the accidental keys they type.
/// A letter key whose event names another sign (AltGr) counts as the letter its keymap gives at level 0.
/// The flags: scan code in bits 0-7, bit 8 for the extended keys, bit 13 while Alt is held, bit 14 for
/// an auto-repeated key. Key 0 for keys that have no code.
TranslatedKey TranslateKeyEvent(const QKeyEvent& event);
TranslatedKey TranslateKeyEvent(const QKeyEvent& event, const KeymapLookup& keymap);
