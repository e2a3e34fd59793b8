// The key codes of a pressed key by position and by sign, and the key flags.
#include "view/entry/KeyCodes.h"

#include "model/app/VirtualKeys.h"

#include <array>
#include <utility>

namespace keycodes {

namespace {

/// Evdev codes of the keys the tables name.
constexpr int kEvdevDigit1 = 2;
constexpr int kEvdevDigit0 = 11;
constexpr int kEvdevPadStar = 55;
constexpr int kEvdevPad7 = 71;
constexpr int kEvdevPadMinus = 74;
constexpr int kEvdevPadPlus = 78;
constexpr int kEvdevPadPoint = 83;
constexpr int kEvdevIso = 86;
constexpr int kEvdevF12 = 88;
constexpr int kEvdevPadSlash = 98;

/// The extended block: evdev code and the set-1 scan code the PC sends after its 0xE0 prefix.
constexpr std::pair<int, int> kExtended[] = {
    {96, 0x1C},  {97, 0x1D},  {98, 0x35},  {99, 0x37},  {100, 0x38}, {102, 0x47},
    {103, 0x48}, {104, 0x49}, {105, 0x4B}, {106, 0x4D}, {107, 0x4F}, {108, 0x50},
    {109, 0x51}, {110, 0x52}, {111, 0x53}, {125, 0x5B}, {126, 0x5C}, {127, 0x5D},
};
/// Pause sends its own sequence; its scan code is 0x45 without the extended bit.
constexpr int kEvdevPause = 119;
constexpr int kScanPause = 0x45;

/// The pad's digit block from evdev 71 to 83 (74 and 78 are minus and plus): with Num Lock, without.
constexpr std::array<std::pair<int, int>, 13> kPad = {{
    {vk::kNumpad0 + 7, vk::kHome},
    {vk::kNumpad0 + 8, vk::kUp},
    {vk::kNumpad0 + 9, vk::kPrior},
    {vk::kSubtract, vk::kSubtract},
    {vk::kNumpad0 + 4, vk::kLeft},
    {vk::kNumpad0 + 5, vk::kClear},
    {vk::kNumpad0 + 6, vk::kRight},
    {vk::kAdd, vk::kAdd},
    {vk::kNumpad0 + 1, vk::kEnd},
    {vk::kNumpad0 + 2, vk::kDown},
    {vk::kNumpad0 + 3, vk::kNext},
    {vk::kNumpad0, vk::kInsert},
    {vk::kDecimal, vk::kDelete},
}};

/// The sign keys of the US layout by position.
constexpr std::pair<int, int> kUsSigns[] = {
    {12, vk::kOemMinus}, {13, vk::kOemPlus},   {26, vk::kOem4}, {27, vk::kOem6},
    {39, vk::kOem1},     {40, vk::kOem7},      {41, vk::kOem3}, {43, vk::kOem5},
    {51, vk::kOemComma}, {52, vk::kOemPeriod}, {53, vk::kOem2},
};

/// Sign characters of the US and German layouts, unshifted (dead keys by their sign).
constexpr std::pair<char32_t, int> kSigns[] = {
    {U'=', vk::kOemPlus},   {U'+', vk::kOemPlus}, {U'-', vk::kOemMinus}, {U',', vk::kOemComma},
    {U'.', vk::kOemPeriod}, {U'/', vk::kOem2},    {U'#', vk::kOem2},     {U'`', vk::kOem3},
    {U'ö', vk::kOem3},      {U'[', vk::kOem4},    {U'ß', vk::kOem4},     {U'\\', vk::kOem5},
    {U'^', vk::kOem5},      {U']', vk::kOem6},    {U'´', vk::kOem6},     {U'\'', vk::kOem7},
    {U'ä', vk::kOem7},      {U';', vk::kOem1},    {U'ü', vk::kOem1},
};

/// Signs the US layout types with Shift, by the key that types them.
constexpr std::pair<char32_t, int> kUsShiftedSigns[] = {
    {U'!', '1'},       {U'@', '2'},       {U'#', '3'},           {U'$', '4'},
    {U'%', '5'},       {U'^', '6'},       {U'&', '7'},           {U'*', '8'},
    {U'(', '9'},       {U')', '0'},       {U'_', vk::kOemMinus}, {U'+', vk::kOemPlus},
    {U'{', vk::kOem4}, {U'}', vk::kOem6}, {U'|', vk::kOem5},     {U':', vk::kOem1},
    {U'"', vk::kOem7}, {U'~', vk::kOem3}, {U'<', vk::kOemComma}, {U'>', vk::kOemPeriod},
    {U'?', vk::kOem2},
};
/// Signs the US layout types without Shift.
constexpr std::pair<char32_t, int> kUsSigns0[] = {
    {U'-', vk::kOemMinus}, {U'=', vk::kOemPlus},   {U'[', vk::kOem4}, {U']', vk::kOem6},
    {U';', vk::kOem1},     {U'\'', vk::kOem7},     {U'`', vk::kOem3}, {U'\\', vk::kOem5},
    {U',', vk::kOemComma}, {U'.', vk::kOemPeriod}, {U'/', vk::kOem2},
};

/// The letter rows of the US layout: first evdev code and the letters from there.
constexpr std::pair<int, const char*> kLetterRows[] = {
    {16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

template <typename Key, std::size_t N>
int Lookup(const std::pair<Key, int> (&table)[N], Key key) {
    for (const auto& [k, code] : table) {
        if (k == key) {
            return code;
        }
    }
    return 0;
}

} // namespace

ScanCode ScanCodeOfEvdev(int evdev) {
    if (evdev >= 1 && evdev <= kEvdevF12) {
        return {evdev, false};
    }
    if (evdev == kEvdevPause) {
        return {kScanPause, false};
    }
    for (const auto& [code, scan] : kExtended) {
        if (code == evdev) {
            return {scan, true};
        }
    }
    return {};
}

int DigitRowKey(int evdev) {
    if (evdev < kEvdevDigit1 || evdev > kEvdevDigit0) {
        return 0;
    }
    return evdev == kEvdevDigit0 ? '0' : '1' + (evdev - kEvdevDigit1);
}

bool IsNumberPadBlock(int evdev) {
    return evdev >= kEvdevPad7 && evdev <= kEvdevPadPoint && evdev != kEvdevPadMinus &&
           evdev != kEvdevPadPlus;
}

int NumberPadKey(int evdev, bool numLock) {
    if (evdev == kEvdevPadStar) {
        return vk::kMultiply;
    }
    if (evdev == kEvdevPadSlash) {
        return vk::kDivide;
    }
    if (evdev < kEvdevPad7 || evdev > kEvdevPadPoint) {
        return 0;
    }
    const auto& [withLock, withoutLock] = kPad[static_cast<std::size_t>(evdev - kEvdevPad7)];
    return numLock ? withLock : withoutLock;
}

int IsoKey(int evdev) {
    return evdev == kEvdevIso ? vk::kOem102 : 0;
}

bool IsSignKeyPosition(int evdev) {
    return SignKeyByUsPosition(evdev) != 0;
}

int SignKeyByCharacter(char32_t c) {
    return Lookup(kSigns, c);
}

int AccidentalKeyByCharacter(char32_t c) {
    if (c == U'#') {
        return vk::kOem2;
    }
    if (c == U'+') {
        return vk::kOemPlus;
    }
    return c == U'-' ? vk::kOemMinus : 0;
}

bool DigitGivesWayToAccidental(int digit) {
    return digit == '3' || digit == '5' || digit == '9';
}

int SignKeyByUsPosition(int evdev) {
    return Lookup(kUsSigns, evdev);
}

int LetterByUsPosition(int evdev) {
    for (const auto& [first, letters] : kLetterRows) {
        for (int k = 0; letters[k] != '\0'; ++k) {
            if (first + k == evdev) {
                return letters[k];
            }
        }
    }
    return 0;
}

int KeyOfUsCharacter(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return static_cast<int>(c - U'a') + 'A';
    }
    if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) {
        return static_cast<int>(c);
    }
    if (c == U' ') {
        return vk::kSpace;
    }
    if (const int key = Lookup(kUsSigns0, c)) {
        return key;
    }
    return Lookup(kUsShiftedSigns, c);
}

int MakeKeyFlags(int scanCode, bool extended, bool alt, bool repeat) {
    return (scanCode & vk::kFlagScanCodeMask) | (extended ? vk::kFlagExtended : 0) |
           (alt ? vk::kFlagAlt : 0) | (repeat ? vk::kFlagRepeat : 0);
}

} // namespace keycodes
