// The function-theory value of the chord-name tables: the nine fields of a function-theory symbol as text.
#pragma once

#include <cstdint>
#include <string>

/// The nine fields of a function-theory symbol, with the names and codes of `CFunktionStandard`.
/// A plain value; a default one is the empty symbol with natural alterations.
struct FunktionFields {
    uint8_t function_type = 0;
    uint8_t parallel = 0;
    uint8_t inter = 0;
    uint8_t bass = 0;
    uint8_t z1 = 0;
    uint8_t alt1 = 1;
    uint8_t z2 = 0;
    uint8_t alt2 = 1;
    uint8_t shortened = 0;

    bool operator==(const FunktionFields&) const = default;
};

/// The value text "function_type,parallel,inter,bass,z1,alt1,z2,alt2,shortened" in decimal.
std::string MakeFunktionValue(const FunktionFields& fields);

/// Splits a value text at "," into the nine fields in order, each read as a decimal number and stored
/// as a byte. When a field is empty or missing, `function_type` becomes 66 (not convertible) and the
/// parsing stops; the fields read before keep their new values, the others their old ones. Returns
/// true when all nine fields were read.
bool ParseFunktionValue(const std::string& value, FunktionFields& fields);

/// The simplicity of a function-theory symbol, used to choose among symbols with the same tones;
/// lower is simpler. SS and DD cost 1, a relative 3, a secondary function 5, an inversion 1, an omitted
/// root 10; an added tone with an alteration costs 500, an unaltered one 100 unless it is 7, 9 or 11.
int ScoreFunktion(const FunktionFields& fields);
