// The jazz value of the chord-name tables: the six fields of a jazz chord name as text.
#pragma once

#include <cstdint>
#include <string>

/// The six fields of a jazz chord name, with the names and codes of `CFunktionJazz`. A plain value.
struct JazzFields {
    int8_t jazz_base = 0;
    int8_t jazz_base_shift = 0;
    std::string jazz_info1;
    std::string jazz_info2;
    int8_t jazz_bass = 0;
    int8_t jazz_bass_shift = 0;

    bool operator==(const JazzFields&) const = default;
};

/// The value text "jazz_base,jazz_base_shift,jazz_info1,jazz_info2,jazz_bass,jazz_bass_shift", the
/// numbers in decimal and the texts as they stand (they hold no ",").
std::string MakeJazzValue(const JazzFields& fields);

/// Splits a value text at "," into the six fields in order: numbers read as decimal, texts taken as
/// they stand (possibly empty). When the text runs out before the sixth field, or the sixth field is
/// empty, `jazz_base` becomes 66 (not convertible); fields read before keep their new values. Returns
/// true when all six fields were read.
bool ParseJazzValue(const std::string& value, JazzFields& fields);
