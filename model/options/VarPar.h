// The options of phrase variation kept with a score.
#pragma once

#include "model/options/StyleNames.h"
#include "model/xml/XMLNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

/// Variation options, saved as element "var_par" with one "voice_par" child per voice 0-4.
/// A plain value: copies copy every field. The record stores what it reads without clamping; code
/// that uses a field checks it first:
/// - distance is a divisor (harmonic rhythm of the variation in sixteenths): valid > 0;
/// - voice indexes the voices: valid 0..4 (4 meaning none). It is a signed byte stored as read, so a
///   file value of 300 becomes 44.
struct VarPar {
    static constexpr int kVoiceCount = 5;

    std::string style{kDefaultVariationStyleName};
    int distance = 4;
    int choice = 0;
    std::int8_t voice = 0;
    std::array<int, kVoiceCount> is_var_voice{};
    std::string alteration;
    int firt_motive_tone = 0; // spelled as the attribute in the files
    std::string accomp_style;

    /// A new "var_par" element; accomp_style is written only when it is not empty.
    std::unique_ptr<XMLNode> WriteXML() const;
    /// Reads the first "var_par" child of `parent`; false (and no change) when there is none.
    bool ReadXML(const XMLNode* parent);

    bool operator==(const VarPar&) const = default;
};
