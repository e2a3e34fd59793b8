// The function-theory value of the chord-name tables: writing, reading and scoring the nine fields.
#include "harmony/chordnames/FunktionValue.h"

#include "harmony/chordnames/DecimalField.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

constexpr uint8_t kNotConvertible = 66;
// Matches the defaults of `alt1` and `alt2`, so a default symbol counts as unaltered.
constexpr uint8_t kNaturalCode = 1;

// The fields in the order of the value text.
constexpr std::array<uint8_t FunktionFields::*, 9> kFieldOrder{&FunktionFields::function_type,
                                                               &FunktionFields::parallel,
                                                               &FunktionFields::inter,
                                                               &FunktionFields::bass,
                                                               &FunktionFields::z1,
                                                               &FunktionFields::alt1,
                                                               &FunktionFields::z2,
                                                               &FunktionFields::alt2,
                                                               &FunktionFields::shortened};

// Cost of one added tone. Tone 0 means none, and its alteration is then ignored. The alteration is
// tested before the tone number, so an altered 7 costs 500, not 0.
int AddedToneScore(uint8_t tone, uint8_t alteration) {
    if (tone == 0) {
        return 0;
    }
    if (alteration != kNaturalCode) {
        return 500;
    }
    return tone == 7 || tone == 9 || tone == 11 ? 0 : 100;
}

} // namespace

std::string MakeFunktionValue(const FunktionFields& fields) {
    std::string text;
    // Writing and parsing walk the same member table, which keeps their field order identical.
    // Default fields give "0,0,0,0,0,1,0,1,0".
    for (const auto field : kFieldOrder) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(fields.*field);
    }
    return text;
}

bool ParseFunktionValue(const std::string& value, FunktionFields& fields) {
    std::string_view rest = value;
    bool more = true;
    for (const auto field : kFieldOrder) {
        const std::size_t comma = rest.find(',');
        const std::string_view text = rest.substr(0, comma);
        // `more` turns false once a field had no comma after it, so a text that ends early fails
        // at the next field.
        if (!more || text.empty()) {
            fields.function_type = kNotConvertible;
            return false;
        }
        // Values wrap instead of failing: "300" is stored as 44, and a field without digits as 0.
        fields.*field = static_cast<uint8_t>(ReadDecimalByte(text));
        more = comma != std::string_view::npos;
        rest = more ? rest.substr(comma + 1) : std::string_view{};
    }
    return true;
}

int ScoreFunktion(const FunktionFields& fields) {
    // The first five parts add up to 20 at most, so a single altered tone at 500 outweighs them
    // even with two unaltered tones at 100 each. Type 7 with a parallel and an unaltered 7 scores
    // 1 + 3 + 0 = 4.
    int score = fields.function_type > 6 ? 1 : 0;
    score += fields.parallel != 0 ? 3 : 0;
    score += fields.inter != 0 ? 5 : 0;
    score += fields.bass != 0 ? 1 : 0;
    score += fields.shortened != 0 ? 10 : 0;
    score += AddedToneScore(fields.z1, fields.alt1);
    score += AddedToneScore(fields.z2, fields.alt2);
    return score;
}
