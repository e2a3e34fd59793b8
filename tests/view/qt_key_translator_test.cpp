// The key translation: X keycodes by position and by the sign they type under a US and a German
// keymap, accidentals by the character typed, and synthesized events without a scan code.
#include "model/app/VirtualKeys.h"
#include "tests/view/TableKeymaps.h"
#include "view/ui/KeyTranslator.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

// The expected value holds the key code, then the scan code joined with the flag bits, then a mark
// that is set when the typed character itself stands for an accidental. The mark is left out, and
// so false, in the other rows.
struct Case {
    const char* name;
    const KeymapLookup* keymap;
    int xKeycode;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    TranslatedKey expected;
};

// The X keycode travels as the event's native scan code, while the native virtual key and
// modifiers stay 0, so a result can rest only on the keycode, the Qt key, the modifiers and the
// repeat flag. The keymap is passed in directly, which leaves the program-wide one untouched.
TranslatedKey Translate(const Case& c) {
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, static_cast<quint32>(c.xKeycode), 0, 0,
                          QString(), c.autoRepeat);
    return TranslateKeyEvent(event, *c.keymap);
}

// The key code and the scan code answer different questions. The scan code tells the place: 20 is
// 12 on both layouts. The key code of a sign key follows what the keymap types there: 20 is the
// minus key on the US layout but kOem4 on the German one, whose minus sits at 61.
TEST(KeyTranslator, ScanCodesGivePositionsSignsAndFlags) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // For ordinary keys the scan code is the X keycode less 8, so 16 gives 8 and 94 gives 86. The
    // arrows and Delete do not follow this: Up at 111 gives 72, the same as pad 8 at 80, and only
    // the extended flag tells the two apart. Digits stay digits under Shift whatever they type,
    // and when the keymap has no answer the key at that place on the US layout decides, so keycode
    // 20 becomes the minus key.
    const Case cases[] = {
        {"Shift+7 is the digit", &UsKeymap(), 16, Qt::Key_Ampersand, shift, false, {'7', 8}},
        {"Shift+0 on the German layout (=)", &GermanKeymap(), 19, Qt::Key_Equal, shift, false, {'0', 11}},
        {"Shift+comma (<)", &UsKeymap(), 59, Qt::Key_Less, shift, false, {vk::kOemComma, 51}},
        {"Shift+comma on the German layout (;)",
         &GermanKeymap(),
         59,
         Qt::Key_Semicolon,
         shift,
         false,
         {vk::kOemComma, 51}},
        {"Shift+period (>)", &UsKeymap(), 60, Qt::Key_Greater, shift, false, {vk::kOemPeriod, 52}},
        {"the ISO key", &GermanKeymap(), 94, Qt::Key_Less, none, false, {vk::kOem102, 86}},
        {"the ISO key with Shift (>)", &GermanKeymap(), 94, Qt::Key_Greater, shift, false, {vk::kOem102, 86}},
        {"pad 1 with Num Lock", &UsKeymap(), 87, Qt::Key_1, pad, false, {97, 79}},
        {"pad 1 without Num Lock", &UsKeymap(), 87, Qt::Key_End, pad, false, {vk::kEnd, 79}},
        {"pad 8 repeated", &UsKeymap(), 80, Qt::Key_8, pad, true, {104, 72 | vk::kFlagRepeat}},
        {"Up is extended", &UsKeymap(), 111, Qt::Key_Up, none, false, {vk::kUp, 72 | vk::kFlagExtended}},
        {"Delete is extended",
         &UsKeymap(),
         119,
         Qt::Key_Delete,
         none,
         false,
         {vk::kDelete, 83 | vk::kFlagExtended}},
        {"US minus", &UsKeymap(), 20, Qt::Key_Minus, none, false, {vk::kOemMinus, 12, true}},
        {"US equals", &UsKeymap(), 21, Qt::Key_Equal, none, false, {vk::kOemPlus, 13}},
        {"US slash", &UsKeymap(), 61, Qt::Key_Slash, none, false, {vk::kOem2, 53}},
        {"US backslash", &UsKeymap(), 51, Qt::Key_Backslash, none, false, {vk::kOem5, 43}},
        {"German minus", &GermanKeymap(), 61, Qt::Key_Minus, none, false, {vk::kOemMinus, 53, true}},
        {"German plus", &GermanKeymap(), 35, Qt::Key_Plus, none, false, {vk::kOemPlus, 27, true}},
        {"German hash", &GermanKeymap(), 51, Qt::Key_NumberSign, none, false, {vk::kOem2, 43, true}},
        {"German dead circumflex",
         &GermanKeymap(),
         49,
         Qt::Key_Dead_Circumflex,
         none,
         false,
         {vk::kOem5, 41}},
        {"German sharp s", &GermanKeymap(), 20, Qt::Key_ssharp, none, false, {vk::kOem4, 12}},
        {"German o umlaut", &GermanKeymap(), 47, Qt::Key_Odiaeresis, none, false, {vk::kOem3, 39}},
        {"German Z where the US Y is", &GermanKeymap(), 29, Qt::Key_Z, none, false, {'Z', 21}},
        {"AltGr+Q (@) is Q with Alt",
         &GermanKeymap(),
         24,
         Qt::Key_At,
         Qt::GroupSwitchModifier,
         false,
         {'Q', 16 | vk::kFlagAlt}},
        {"Alt+Left",
         &UsKeymap(),
         113,
         Qt::Key_Left,
         Qt::AltModifier,
         false,
         {vk::kLeft, 75 | vk::kFlagExtended | vk::kFlagAlt}},
        {"no keymap: the US place", &NoKeymap(), 20, Qt::Key_ssharp, none, false, {vk::kOemMinus, 12}},
        {"a sign the tables do not name: the US place",
         &NoKeymap(),
         35,
         Qt::Key_Dead_Tilde,
         none,
         false,
         {vk::kOem6, 27}},
        {"a non-Latin letter: the US letter there", &NoKeymap(), 24, 0x0439, none, false, {'Q', 16}},
        {"Space", &UsKeymap(), 65, Qt::Key_Space, none, false, {vk::kSpace, 57}},
        {"Escape", &UsKeymap(), 9, Qt::Key_Escape, none, false, {vk::kEscape, 1}},
        {"Shift+Tab", &UsKeymap(), 23, Qt::Key_Backtab, shift, false, {vk::kTab, 15}},
        {"F5", &UsKeymap(), 71, Qt::Key_F5, none, false, {vk::kF1 + 4, 63}},
    };
    for (const Case& c : cases) {
        // The name is printed with a failure, since all rows share this one check.
        EXPECT_EQ(Translate(c), c.expected) << c.name;
    }
}

// Here the typed character may override the place. US Shift+3 types # and becomes the sharp key
// kOem2, yet its scan code stays 4, that of the 3 key. The digits 1 and 6 keep their own meaning
// even when a layout makes them type + or -.
TEST(KeyTranslator, AccidentalsGoByTheCharacterTyped) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // The mark depends on the character and not on the key. The German plus key is marked when it
    // types + but not when Shift makes it type *, although both give kOemPlus. Signs from the
    // number pad keep kAdd and kSubtract and are never marked.
    const Case cases[] = {
        {"US Shift+= types +", &UsKeymap(), 21, Qt::Key_Plus, shift, false, {vk::kOemPlus, 13, true}},
        {"US Shift+3 types #", &UsKeymap(), 12, Qt::Key_NumberSign, shift, false, {vk::kOem2, 4, true}},
        {"AltGr+3 types # (French)",
         &NoKeymap(),
         12,
         Qt::Key_NumberSign,
         Qt::GroupSwitchModifier,
         false,
         {vk::kOem2, 4 | vk::kFlagAlt, true}},
        {"Shift+1 types + (Swiss) and stays the whole rest",
         &NoKeymap(),
         10,
         Qt::Key_Plus,
         shift,
         false,
         {'1', 2}},
        {"6 types - (French) and stays the sixteenth", &NoKeymap(), 15, Qt::Key_Minus, none, false, {'6', 7}},
        {"German Shift++ types *: the sharp key with Shift",
         &GermanKeymap(),
         35,
         Qt::Key_Asterisk,
         shift,
         false,
         {vk::kOemPlus, 27}},
        {"German Shift+# types '", &GermanKeymap(), 51, Qt::Key_Apostrophe, shift, false, {vk::kOem2, 43}},
        {"US Shift+- types _", &UsKeymap(), 20, Qt::Key_Underscore, shift, false, {vk::kOemMinus, 12}},
        {"the pad's plus stays the pad's",
         &UsKeymap(),
         86,
         Qt::Key_Plus,
         Qt::KeypadModifier,
         false,
         {vk::kAdd, 78}},
        {"# without a scan code", &UsKeymap(), 0, Qt::Key_NumberSign, shift, false, {vk::kOem2, 0, true}},
        {"- without a scan code", &UsKeymap(), 0, Qt::Key_Minus, none, false, {vk::kOemMinus, 0, true}},
        {"the pad's minus without a scan code",
         &UsKeymap(),
         0,
         Qt::Key_Minus,
         Qt::KeypadModifier,
         false,
         {vk::kSubtract, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Translate(c), c.expected) << c.name;
    }
}

// A keycode of 0 leaves nothing to tell the place, so the Qt key is traced back to the US key that
// types it: & to 7, ) to 0, < to the comma. The second value then holds flags alone.
TEST(KeyTranslator, WithoutAScanCodeTheKeyReadsAsTheUsLayout) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Home shows how the extended flag is decided without a place: the keypad modifier marks it as
    // the pad's key and leaves the flag out, otherwise the flag is set. A key that has no code,
    // such as the volume key, gives 0 for both values.
    const Case cases[] = {
        {"Shift+7 (&)", &UsKeymap(), 0, Qt::Key_Ampersand, shift, false, {'7', 0}},
        {"Shift+0 ())", &UsKeymap(), 0, Qt::Key_ParenRight, shift, false, {'0', 0}},
        {"Shift+comma (<)", &UsKeymap(), 0, Qt::Key_Less, shift, false, {vk::kOemComma, 0}},
        {"Shift+period (>)", &UsKeymap(), 0, Qt::Key_Greater, shift, false, {vk::kOemPeriod, 0}},
        {"comma", &UsKeymap(), 0, Qt::Key_Comma, none, false, {vk::kOemComma, 0}},
        {"plus", &UsKeymap(), 0, Qt::Key_Plus, shift, false, {vk::kOemPlus, 0, true}},
        {"letter", &UsKeymap(), 0, Qt::Key_C, none, false, {'C', 0}},
        {"pad 5", &UsKeymap(), 0, Qt::Key_5, Qt::KeypadModifier, false, {vk::kNumpad0 + 5, 0}},
        {"pad plus", &UsKeymap(), 0, Qt::Key_Plus, Qt::KeypadModifier, false, {vk::kAdd, 0}},
        {"pad Home is not extended", &UsKeymap(), 0, Qt::Key_Home, Qt::KeypadModifier, false, {vk::kHome, 0}},
        {"Home is extended", &UsKeymap(), 0, Qt::Key_Home, none, false, {vk::kHome, vk::kFlagExtended}},
        {"Alt+3", &UsKeymap(), 0, Qt::Key_3, Qt::AltModifier, false, {'3', vk::kFlagAlt}},
        {"repeated Backspace", &UsKeymap(), 0, Qt::Key_Backspace, none, true, {vk::kBack, vk::kFlagRepeat}},
        {"a key without a code", &UsKeymap(), 0, Qt::Key_VolumeUp, none, false, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Translate(c), c.expected) << c.name;
    }
}

// This uses the overload without a keymap argument, which reads the program-wide one. The same
// event is translated each time, so a different result can come only from the replaced keymap.
TEST(KeyTranslator, TheProgramWideKeymapCanBeReplaced) {
    // The key left of 1: '^' on the German keyboard, '`' on the US one.
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_Dead_Circumflex, Qt::NoModifier, 49, 0, 0);
    SetKeymapLookup(&GermanKeymap());
    EXPECT_EQ(TranslateKeyEvent(key).key, vk::kOem5);
    SetKeymapLookup(&UsKeymap());
    EXPECT_EQ(TranslateKeyEvent(key).key, vk::kOem3);
    // A null pointer brings the system keymap back. It also keeps the US table from leaking into
    // later tests in the same process.
    SetKeymapLookup(nullptr);
    EXPECT_EQ(&ActiveKeymap(), &SystemKeymap());
    // The offscreen session has no X display: no character.
    EXPECT_FALSE(SystemKeymap().UnshiftedCharacter(51, 0).has_value());
}

} // namespace
