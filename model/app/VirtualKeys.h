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
inline constexpr int kOem1 = 186;
inline constexpr int kOemPlus = 187;
inline constexpr int kOemComma = 188;
inline constexpr int kOemMinus = 189;
inline constexpr int kOemPeriod = 190;
inline constexpr int kOem2 = 191;
inline constexpr int kOem5 = 220;
inline constexpr int kOem6 = 221;
inline constexpr int kOem102 = 226;

/// Scan codes of the number-pad digits 1, 2, 4, 6 and 8 (numeric lock on, first press, not extended).
inline constexpr int kScanNumpad1 = 79;
inline constexpr int kScanNumpad2 = 80;
inline constexpr int kScanNumpad4 = 75;
inline constexpr int kScanNumpad6 = 77;
inline constexpr int kScanNumpad8 = 72;

} // namespace vk
