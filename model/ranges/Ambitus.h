// Voice-range presets: the pitch range of each of the four voices, for four-part setting, variations
// and counterpoint.
#pragma once

#include "model/xml/XMLNode.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

/// Lowest and highest pitch of voices 0-3 (soprano, alto, tenor, bass) as semitone numbers
/// (middle C = 48). Each preset subclass loads its own defaults. Values are stored as read: code that
/// indexes a table with a pitch checks it first; a file cannot make a voice's lowest pitch lie above
/// its highest.
class Ambitus {
public:
    static constexpr int kVoiceCount = 4;

    virtual ~Ambitus() = default;

    /// Loads the preset's eight pitches.
    virtual void SetDefaults() = 0;

    /// A new element of that name with, for each voice, a "max_pitch" and a "min_pitch" child whose text
    /// is the pitch and whose "voice" attribute is the voice number.
    std::unique_ptr<XMLNode> WriteXml(std::string_view name) const;

    /// Reads the child `name` of `parent`: first every "max_pitch", then every "min_pitch" child with a
    /// "voice" of 0-3. A voice whose new lowest pitch would lie above its new highest keeps both old
    /// values; everything missing or out of range stays. False when there is no such child.
    bool ReadXml(const XMLNode* parent, std::string_view name);

    std::array<int, kVoiceCount> min_pitch{};
    std::array<int, kVoiceCount> max_pitch{};

protected:
    Ambitus() = default;
    Ambitus(const Ambitus&) = default;
    Ambitus& operator=(const Ambitus&) = default;

    /// Sets the eight pitches from (lowest, highest) pairs for voices 0-3.
    void SetRanges(const std::array<std::array<int, 2>, kVoiceCount>& ranges);
};

/// Ranges of the four-part setting (voicing search): soprano 48-69, alto 41-62, tenor 36-57, bass 29-50.
/// Saved as "ambitus".
class TonsatzAmbitus final : public Ambitus {
public:
    static constexpr std::string_view kElementName = "ambitus";

    TonsatzAmbitus() { TonsatzAmbitus::SetDefaults(); }
    void SetDefaults() override;
};

/// Ranges of the phrase variations: soprano 48-81, alto 45-69, tenor 33-57, bass 21-50. Saved as
/// "varambitus".
class VariationsAmbitus final : public Ambitus {
public:
    static constexpr std::string_view kElementName = "varambitus";

    VariationsAmbitus() { VariationsAmbitus::SetDefaults(); }
    VariationsAmbitus(const VariationsAmbitus&) = default;
    /// Copies the eight pitches.
    VariationsAmbitus& operator=(const VariationsAmbitus&) = default;
    void SetDefaults() override;
};

/// Ranges of canons and fugues: soprano 48-69, alto 41-62, tenor 36-57, bass 24-50. Saved as "kpambitus".
class KontrapunktAmbitus final : public Ambitus {
public:
    static constexpr std::string_view kElementName = "kpambitus";

    KontrapunktAmbitus() { KontrapunktAmbitus::SetDefaults(); }
    void SetDefaults() override;
};
