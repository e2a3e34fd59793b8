// The per-harmony feature record of a working context and its list.
#pragma once

#include "engine/harmonie/Harmonie.h"
#include "engine/rules/Akkordbewertung.h"
#include "model/lists/Objektliste.h"
#include "model/values/Note.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

/// What the engine knows about one harmony time point of a section: the harmony in force, the chorale
/// tone of each voice, where the point lies in its phrase and bar, the motion features of each voice
/// and the rating of the voicing chosen there. A value: copies are deep (harmony, rating and its
/// violations). The field names are the system's own; qualified type names keep them apart.
struct Parameter {
    static constexpr int kVoiceCount = 4;

    /// The harmony in force here; its `zeit` is the time point.
    ::Harmonie Harmonie;
    /// The chord tone of each voice at this harmony.
    std::array<Note, kVoiceCount> Choralton{};
    /// The melody voice's move into this harmony as it sounds: its note in the time unit just before the
    /// harmony (a rest at the section's start and after a rest) and its note at the harmony's onset.
    /// They differ from the chord tones of the harmony before and of this one when the melody has notes
    /// of its own between the two (passing notes) or starts this harmony outside it.
    Note melodyBefore;
    Note melodyAt;
    int8_t Choralposition = 0;  ///< -1 first phrase, 1 last phrase, 0 otherwise
    int8_t Phrasenposition = 0; ///< 1..4 last .. fourth-last before the phrase end; -1, -2 first, second
    int BetonungMotiv = 0;      ///< 1 on a strong beat
    std::array<int8_t, kVoiceCount> Umspielungstyp{}; ///< figuration type per voice (0-8)
    std::array<int8_t, kVoiceCount> Bewegung{};       ///< diatonic motion to the next harmony per voice
    std::array<int8_t, kVoiceCount> Intervalltyp{};   ///< interval class between harmony onsets (0-5)
    /// The rating of the voicing chosen for this harmony.
    ::Akkordbewertung Akkordbewertung;

    /// Test output: every field with its label, one per line.
    void Dump(std::ostream& out) const;
};

/// The feature records of a section, one per harmony time point, ascending by time; owns them.
class Parameterliste : public Objektliste<Parameter> {
public:
    /// Index of the last record whose harmony time is at or before t; -1 when none.
    int FindIndexAt(int t) const;

    /// Test output: "[%d]" and the record for every element.
    void Dump(std::ostream& out) const;
};

/// The harmony times of a Parameterliste, taken once for a pass that asks for the record of many times
/// and changes no time (the voicing search, the write-back of chord tones): FindIndexAt answers as the
/// list's own does, by bisection where the times ascend (as the context builds them), otherwise by the
/// list's walk. A walk for every harmony made those passes cost the square of the piece's length.
class ParameterTimes {
public:
    ParameterTimes() = default;
    explicit ParameterTimes(const Parameterliste& list);
    /// Index of the last record whose harmony time is at or before t; -1 when none.
    int FindIndexAt(int t) const;

private:
    std::vector<int> times_;
    bool ascending_ = true;
};
