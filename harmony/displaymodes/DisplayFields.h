// The field sets of the two display forms that are never stored: roman numerals and chord degrees.
#pragma once

#include <array>

/// Alteration codes of every form: a tone lowered a semitone, unaltered, raised a semitone. Computed
/// codes are taken modulo 12, so 11 reads as a double lowering and 3 as a double raising.
inline constexpr int kAlterationLowered = 0;
inline constexpr int kAlterationNatural = 1;
inline constexpr int kAlterationRaised = 2;

/// An added or altered tone, or a figure: an interval number (0 none) and its alteration code.
struct AddedTone {
    int number = 0;
    int alteration = kAlterationNatural;

    bool IsSet() const { return number != 0; }
    bool operator==(const AddedTone&) const = default;
};

/// A symbol as a roman numeral: the numeral I-VII of the chord's root (0 empty), accidentals of root
/// and third against the key, the inversion (0 or 1 root position, 2-5 drawn "b" to "e"), two added
/// tones (the first drawn above the second) and the shortened flag. A plain value; the default is
/// the empty symbol.
struct RomanFields {
    /// The degree of a symbol that has no roman-numeral form.
    static constexpr int kNotConvertible = 66;

    int degree = 0;
    int rootAlteration = kAlterationNatural;
    int thirdAlteration = kAlterationNatural;
    int inversion = 0;
    AddedTone added1;
    AddedTone added2;
    int shortened = 0;

    bool operator==(const RomanFields&) const = default;
};

/// A symbol as chord degrees: the degree code (1-7 the major chords I-VII, 8-14 the minor chords
/// i-vii; 0 empty), the third's alteration and three figures from top to bottom. A plain value; the
/// default is the empty symbol.
struct StufenFields {
    /// The degree code of a symbol that has no chord-degree form.
    static constexpr int kNotConvertible = 66;
    static constexpr int kFigureCount = 3;

    int degree = 0;
    int thirdAlteration = kAlterationNatural;
    std::array<AddedTone, kFigureCount> figures{};

    bool operator==(const StufenFields&) const = default;
};
