// The key codes the note-entry keys are named by: the virtual-key numbering of the keyboard layer.
#pragma once

/// Key codes as the view's key translation delivers them: letters and top-row digits are their upper-case
/// characters; the other keys have these numbers. Key flags carry the scan code in their low byte, the
/// extended-key bit in bit 8 and the key-was-down (auto-repeat) bit in bit 14.
namespace vk {

inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kEscape = 0x1B;
inline constexpr int kNumpad1 = 0x61;
inline constexpr int kNumpad2 = 0x62;
inline constexpr int kNumpad4 = 0x64;
inline constexpr int kNumpad6 = 0x66;
inline constexpr int kNumpad8 = 0x68;
inline constexpr int kAdd = 107;
inline constexpr int kSubtract = 109;
inline constexpr int kOemPlus = 187;
inline constexpr int kOemMinus = 189;
inline constexpr int kOemPeriod = 190;
inline constexpr int kOem2 = 191;
inline constexpr int kOem5 = 220;
inline constexpr int kOem102 = 226;

// The keys the score view's key table and the key translation name (view/entry/KeyCodes.h).
inline constexpr int kBack = 0x08;
inline constexpr int kClear = 0x0C;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12; ///< the Alt key
inline constexpr int kPause = 0x13;
inline constexpr int kCapital = 0x14;
inline constexpr int kSpace = 0x20;
inline constexpr int kPrior = 0x21;
inline constexpr int kNext = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kSnapshot = 0x2C;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
inline constexpr int kLeftWin = 0x5B;
inline constexpr int kRightWin = 0x5C;
inline constexpr int kApps = 0x5D;
inline constexpr int kNumpad0 = 0x60;
inline constexpr int kMultiply = 106;
inline constexpr int kDecimal = 110;
inline constexpr int kDivide = 111;
inline constexpr int kF1 = 0x70; ///< F1 to F24 follow in order
inline constexpr int kNumLock = 0x90;
inline constexpr int kScrollLock = 0x91;
inline constexpr int kOem1 = 186;
inline constexpr int kOemComma = 188;
inline constexpr int kOem3 = 192;
inline constexpr int kOem4 = 219;
inline constexpr int kOem6 = 221;
inline constexpr int kOem7 = 222;

/// Key flags: the scan code's byte, the extended-key bit, Alt held, and the key was down before
/// (auto-repeat).
inline constexpr int kFlagScanCodeMask = 0xFF;
inline constexpr int kFlagExtended = 0x100;
inline constexpr int kFlagAlt = 0x2000;
inline constexpr int kFlagRepeat = 0x4000;

/// Scan codes of the number-pad digits 1, 2, 4, 6 and 8 (numeric lock on, first press, not extended).
inline constexpr int kScanNumpad1 = 79;
inline constexpr int kScanNumpad2 = 80;
inline constexpr int kScanNumpad4 = 75;
inline constexpr int kScanNumpad6 = 77;
inline constexpr int kScanNumpad8 = 72;

} // namespace vk
