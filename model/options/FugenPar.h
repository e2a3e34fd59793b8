// The options of fugue composition kept with a score.
#pragma once

#include "model/xml/XMLNode.h"

#include <array>
#include <memory>

/// Fugue options, saved as element "fugen_par" with one "voice_par" child per voice 0-3.
/// A plain value: copies copy every field. The record stores what it reads without clamping; code
/// that uses a field checks it first:
/// - pattern indexes the fugue templates: valid 0..count-1 of the loaded template list;
/// - voice_assignment[v] is a voice index: each 0..3.
struct FugenPar {
    static constexpr int kVoiceCount = 4;

    int pattern = 0;
    int obbligati = 1;
    std::array<int, kVoiceCount> voice_assignment{0, 1, 2, 3};
    int overlap = 0;

    /// A new "fugen_par" element.
    std::unique_ptr<XMLNode> WriteXML() const;
    /// Reads the first "fugen_par" child of `parent`; false (and no change) when there is none.
    bool ReadXML(const XMLNode* parent);

    bool operator==(const FugenPar&) const = default;
};
