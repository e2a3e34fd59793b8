// Time-unit constants, the tests for plain, dotted and triplet note values, and the halving and doubling
// of a value in note entry.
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
/// True when `length` is twice one value: a plain or dotted value, or a whole number of bars of
/// `barLength` (dotted too; a `barLength` of 0 takes no bars). The members of a complete triplet group
/// hold that much, having been written as three of the value (three eighths hold 12, three dotted
/// eighths 18).
bool IsTripletGroupLength(int length, int barLength);

/// -1, 0 or +1 (0 only for exactly zero).
int8_t GetFloatSign(float value);
/// -1, 0 or +1: the sign of a whole number.
int8_t GetSign(int value);

/// A note or rest value (1/48 units) changed by a click's modifier as the score's note entry changes it:
/// +1 doubles a value of at most 47, -1 halves an even value above 3, anything else keeps it. So on the
/// on-screen piano the front strip of a key turns a quarter into an eighth, its band keeps the quarter,
/// the rest of the key makes it a half, and a whole note stays whole.
int ApplyLengthModifier(int length, int modifier);
