// The translation of key events into the virtual-key codes and key flags of note entry.
#include "view/ui/KeyTranslator.h"

#include "model/app/VirtualKeys.h"
#include "view/entry/KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <utility>

// Xlib's headers define macros (Bool, None, Status, ...) that clash with Qt's: they come last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

/// X keycodes are evdev codes + 8.
constexpr int kXKeycodeOffset = 8;
/// The keyboard group stands in bits 13-14 of the X event's state.
constexpr int kGroupShift = 13;
constexpr int kGroupMask = 3;

/// Keys that are no characters, by Qt's key code.
constexpr std::pair<int, int> kSpecialKeys[] = {
    {Qt::Key_Escape, vk::kEscape},    {Qt::Key_Tab, vk::kTab},         {Qt::Key_Backtab, vk::kTab},
    {Qt::Key_Backspace, vk::kBack},   {Qt::Key_Return, vk::kReturn},   {Qt::Key_Enter, vk::kReturn},
    {Qt::Key_Insert, vk::kInsert},    {Qt::Key_Delete, vk::kDelete},   {Qt::Key_Pause, vk::kPause},
    {Qt::Key_Print, vk::kSnapshot},   {Qt::Key_Clear, vk::kClear},     {Qt::Key_Home, vk::kHome},
    {Qt::Key_End, vk::kEnd},          {Qt::Key_Left, vk::kLeft},       {Qt::Key_Up, vk::kUp},
    {Qt::Key_Right, vk::kRight},      {Qt::Key_Down, vk::kDown},       {Qt::Key_PageUp, vk::kPrior},
    {Qt::Key_PageDown, vk::kNext},    {Qt::Key_Shift, vk::kShift},     {Qt::Key_Control, vk::kControl},
    {Qt::Key_Alt, vk::kMenu},         {Qt::Key_AltGr, vk::kMenu},      {Qt::Key_Meta, vk::kLeftWin},
    {Qt::Key_CapsLock, vk::kCapital}, {Qt::Key_NumLock, vk::kNumLock}, {Qt::Key_ScrollLock, vk::kScrollLock},
    {Qt::Key_Menu, vk::kApps},        {Qt::Key_Space, vk::kSpace},
};

/// Keys of the extended block that a synthesized event names without the keypad modifier.
constexpr int kExtendedKeys[] = {Qt::Key_Insert, Qt::Key_Delete,   Qt::Key_Home, Qt::Key_End,
                                 Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Up,
                                 Qt::Key_Right,  Qt::Key_Down,     Qt::Key_Enter};

int SpecialKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return vk::kF1 + (qtKey - Qt::Key_F1);
    }
    for (const auto& [key, code] : kSpecialKeys) {
        if (key == qtKey) {
            return code;
        }
    }
    return 0;
}

bool IsLatinLetter(int qtKey) {
    return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z;
}

/// A pad key with Num Lock gives a digit or the decimal point as its key.
bool PadGivesDigit(int qtKey) {
    return (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma;
}

/// The accidental key of the character the event typed ('#', '+', '-'); 0 for other characters.
int TypedAccidental(const QKeyEvent& event) {
    const int qtKey = event.key();
    return qtKey > 0 && qtKey < 0x80 ? keycodes::AccidentalKeyByCharacter(static_cast<char32_t>(qtKey)) : 0;
}

/// Whether the key at a position is taken by the accidental it typed: not on the pad (its plus and
/// minus are accidental keys already), and on the digit row only where the digit means nothing with
/// the modifiers that typed the sign.
bool GivesWayToTypedAccidental(int evdev) {
    if (keycodes::IsNumberPadBlock(evdev) || keycodes::NumberPadKey(evdev, false) != 0) {
        return false;
    }
    const int digit = keycodes::DigitRowKey(evdev);
    return digit == 0 || keycodes::DigitGivesWayToAccidental(digit);
}

int KeyByPosition(const QKeyEvent& event, int evdev, const KeymapLookup& keymap) {
    const int qtKey = event.key();
    if (keycodes::IsNumberPadBlock(evdev) || keycodes::NumberPadKey(evdev, false) != 0) {
        return keycodes::NumberPadKey(evdev, PadGivesDigit(qtKey));
    }
    if (const int digit = keycodes::DigitRowKey(evdev)) {
        return digit;
    }
    if (const int iso = keycodes::IsoKey(evdev)) {
        return iso;
    }
    if (IsLatinLetter(qtKey)) {
        return qtKey;
    }
    const int group = static_cast<int>((event.nativeModifiers() >> kGroupShift) & kGroupMask);
    const std::optional<char32_t> unshifted = keymap.UnshiftedCharacter(evdev + kXKeycodeOffset, group);
    if (unshifted && *unshifted >= U'a' && *unshifted <= U'z') {
        // A letter key typing another sign at a higher level (AltGr): the letter of the layout.
        return static_cast<int>(*unshifted - U'a') + 'A';
    }
    if (keycodes::IsSignKeyPosition(evdev)) {
        const int code = unshifted ? keycodes::SignKeyByCharacter(*unshifted) : 0;
        return code != 0 ? code : keycodes::SignKeyByUsPosition(evdev);
    }
    if (const int special = SpecialKey(qtKey)) {
        return special;
    }
    return keycodes::LetterByUsPosition(evdev);
}

/// A synthesized event: its key read as the US layout (the pad by the keypad modifier).
TranslatedKey KeyWithoutScanCode(const QKeyEvent& event) {
    const int qtKey = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (const int accidental = TypedAccidental(event); accidental != 0 && !keypad) {
        return {accidental,
                keycodes::MakeKeyFlags(0, false, IsAltHeld(event.modifiers()), event.isAutoRepeat()), true};
    }
    int key = 0;
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        key = vk::kNumpad0 + (qtKey - Qt::Key_0);
    } else if (keypad && (qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma)) {
        key = vk::kDecimal;
    } else if (keypad && qtKey == Qt::Key_Plus) {
        key = vk::kAdd;
    } else if (keypad && qtKey == Qt::Key_Minus) {
        key = vk::kSubtract;
    } else if (keypad && qtKey == Qt::Key_Asterisk) {
        key = vk::kMultiply;
    } else if (keypad && qtKey == Qt::Key_Slash) {
        key = vk::kDivide;
    } else if (const int special = SpecialKey(qtKey)) {
        key = special;
    } else if (qtKey > 0 && qtKey < 0x110000) {
        key = keycodes::KeyOfUsCharacter(static_cast<char32_t>(qtKey));
    }
    bool extended = false;
    for (const int k : kExtendedKeys) {
        extended |= k == qtKey && (!keypad || qtKey == Qt::Key_Enter);
    }
    return {key, keycodes::MakeKeyFlags(0, extended, IsAltHeld(event.modifiers()), event.isAutoRepeat())};
}

/// The character of an X keysym: Latin-1 and Unicode keysyms, dead keys by their sign.
std::optional<char32_t> CharacterOfKeysym(KeySym keysym) {
    constexpr std::pair<KeySym, char32_t> kDeadKeys[] = {
        {0xfe50, U'`'}, {0xfe51, U'´'}, {0xfe52, U'^'}, {0xfe53, U'~'}, {0xfe57, U'¨'},
    };
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        return static_cast<char32_t>(keysym);
    }
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        return static_cast<char32_t>(keysym - 0x01000000);
    }
    for (const auto& [dead, sign] : kDeadKeys) {
        if (dead == keysym) {
            return sign;
        }
    }
    return std::nullopt;
}

class X11Keymap final : public KeymapLookup {
public:
    std::optional<char32_t> UnshiftedCharacter(int xKeycode, int group) const override {
        auto* x11 =
            qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 != nullptr ? x11->display() : nullptr;
        if (display == nullptr || xKeycode < 8 || xKeycode > 255) {
            return std::nullopt;
        }
        const KeySym keysym =
            XkbKeycodeToKeysym(display, static_cast<KeyCode>(xKeycode), static_cast<unsigned>(group), 0);
        return CharacterOfKeysym(keysym);
    }
};

const KeymapLookup* g_keymap = nullptr;

} // namespace

bool IsAltHeld(Qt::KeyboardModifiers modifiers) {
    return modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::GroupSwitchModifier);
}

const KeymapLookup& SystemKeymap() {
    static const X11Keymap keymap;
    return keymap;
}

void SetKeymapLookup(const KeymapLookup* lookup) {
    g_keymap = lookup;
}

const KeymapLookup& ActiveKeymap() {
    return g_keymap != nullptr ? *g_keymap : SystemKeymap();
}

TranslatedKey TranslateKeyEvent(const QKeyEvent& event) {
    return TranslateKeyEvent(event, ActiveKeymap());
}

TranslatedKey TranslateKeyEvent(const QKeyEvent& event, const KeymapLookup& keymap) {
    const int native = static_cast<int>(event.nativeScanCode());
    const int evdev = native > kXKeycodeOffset ? native - kXKeycodeOffset : 0;
    if (evdev == 0) {
        return KeyWithoutScanCode(event);
    }
    const keycodes::ScanCode scan = keycodes::ScanCodeOfEvdev(evdev);
    const int flags =
        keycodes::MakeKeyFlags(scan.code, scan.extended, IsAltHeld(event.modifiers()), event.isAutoRepeat());
    if (const int accidental = TypedAccidental(event); accidental != 0 && GivesWayToTypedAccidental(evdev)) {
        return {accidental, flags, true};
    }
    return {KeyByPosition(event, evdev, keymap), flags};
}
