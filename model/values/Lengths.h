// Time-unit constants and the tests for plain, dotted and triplet note values.
#pragma once

#include <cstdint>

/// Every time position and length counts 1/48 of a whole note (quarter 12, eighth 6, sixteenth 3,
/// eighth triplet 4).
inline constexpr int kUnitsPerWhole = 48;
inline constexpr int kSixteenthsPerWhole = 16;
inline constexpr int kUnitsPerSixteenth = 3;
/// The longest single note or rest (a dotted whole).
inline constexpr int kMaxNoteLength = 72;

/// Dialogs and requests count sixteenths; the score counts 1/48 units.
inline constexpr int SixteenthsToUnits(int sixteenths) {
    return sixteenths * kUnitsPerSixteenth;
}
inline constexpr int UnitsToSixteenths(int units) {
    return units / kUnitsPerSixteenth;
}

/// True for 3 × 2^k (3, 6, 12, 24, 48, 96 ...): a plain note value.
bool IsPlainLength(int length);
/// True for 9 × 2^k (9, 18, 36, 72 ...): a dotted note value.
bool IsDottedLength(int length);
/// True for 2 × 2^k (2, 4, 8, 16 ...): a triplet note value.
bool IsTripletLength(int length);

/// -1, 0 or +1 (0 only for exactly zero).
int8_t GetFloatSign(float value);
/// -1, 0 or +1: the sign of a whole number.
int8_t GetSign(int value);
