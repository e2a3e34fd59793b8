// The options of canon composition kept with a score.
#pragma once

#include "model/xml/XMLNode.h"

#include <array>
#include <memory>

/// Canon options, saved as element "canon_par" with one "voice_par" child per voice 0-3.
/// A plain value: copies copy every field. The record stores what it reads without clamping; code
/// that uses a field checks it first:
/// - nr_of_voices counts voices and bounds voice indexes: valid 1..4;
/// - voice_cue[v] is the voice that enters v-th: each an index 0..3.
struct CanonPar {
    static constexpr int kVoiceCount = 4;

    int obbligati = 0;
    int nr_of_voices = 4;
    std::array<int, kVoiceCount> voice_cue{0, 1, 2, 3};
    std::array<int, kVoiceCount> theme{};
    int cue_intervall = 0;
    int max_time = 9999;

    /// A new "canon_par" element.
    std::unique_ptr<XMLNode> WriteXML() const;
    /// Reads the first "canon_par" child of `parent`; false (and no change) when there is none.
    bool ReadXML(const XMLNode* parent);

    bool operator==(const CanonPar&) const = default;
};
