// The constant tables behind the roman-numeral and chord-degree forms of a harmony symbol.
#pragma once

#include "harmony/displaymodes/DisplayFields.h"

#include <span>

/// How a roman numeral reads as function theory: the function, its relative, the secondary function,
/// and the degree (1-7) of the root in the scale of the function's own mode, from which the
/// function's intervals are counted.
struct RomanDegreeEntry {
    int function_type = 0;
    int parallel = 0;
    int inter = 0;
    int rootDegree = 0;
};

/// The entry of a numeral (degree 1-7) with a third alteration code (0-2) in a major or minor key;
/// null outside those ranges.
const RomanDegreeEntry* FindRomanDegreeEntry(bool minor, int degree, int thirdAlteration);

/// Function-theory fields in the normal form the pair table holds them in: `first` the single or
/// smaller added tone, `second` the larger (the stored symbol puts `second` into z1 and `first` into
/// z2), an empty tone natural, `shortened` 0 or 1.
struct PairFunktion {
    int function_type = 0;
    int parallel = 0;
    int inter = 0;
    int bass = 0;
    AddedTone second;
    AddedTone first;
    int shortened = 0;

    bool operator==(const PairFunktion&) const = default;
};

/// One pair of forms that stand for the same chord: function theory, and chord degrees with packed,
/// sorted figures.
struct StufenTableRow {
    PairFunktion funktion;
    StufenFields stufen;
};

/// The pairs of a major or minor key, searched in order (the first match wins).
std::span<const StufenTableRow> GetStufenTable(bool minor);
