// The Harmonie record: one harmony chosen by the engine, with the symbol fields that show it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Akkordschema;
struct Tonleiter;

/// One harmony of a section: which chord-schema entry it is, in which inversion and with which added
/// tone, when it starts, in which key, and the fields of the harmony symbol that shows it (function
/// theory, jazz chord name or figured bass). A value: copies are deep (strings and figures).
struct Harmonie {
    // Values of umkehrung.
    static constexpr uint8_t kRootPosition = 0;
    static constexpr uint8_t kThirdInBass = 1;
    static constexpr uint8_t kFifthInBass = 2;
    static constexpr uint8_t kSeventhInBass = 3;
    static constexpr uint8_t kOtherInversion = 4;

    // Values of zusatzton.
    static constexpr uint8_t kAddedNinth = 0;
    static constexpr uint8_t kAddedFourth = 1;
    static constexpr uint8_t kAddedSixth = 2;
    static constexpr uint8_t kAddedSeventh = 3;
    static constexpr uint8_t kNoAddedTone = 4;

    int8_t schemaeintrag = 0; ///< chord-schema entry; -1 when none matches
    uint8_t umkehrung = 0;    ///< inversion class (kRootPosition .. kOtherInversion)
    uint8_t zusatzton = 0;    ///< added-tone class (kAddedNinth .. kNoAddedTone)
    int zeit = 0;             ///< start time in 1/48 units
    int tonartindex = 0;      ///< key index 0-29 of the harmony

    // Function-theory symbol fields (same names and codes as the symbol).
    uint8_t function_type = 0;
    uint8_t parallel = 0;
    uint8_t inter = 0;
    uint8_t bass = 0; ///< interval number of the bass above the root (0 or 1 root)
    uint8_t z1 = 0;
    uint8_t alt1 = 0;
    uint8_t z2 = 0;
    uint8_t alt2 = 0;
    uint8_t shortened = 0; ///< 1 when the root is omitted

    int ist_jazz = 0; ///< 1 when the harmony is given as a jazz chord name
    int8_t jazz_base = 0;
    int8_t jazz_base_shift = 0;
    std::string jazz_info1;
    std::string jazz_info2;
    int8_t jazz_bass = 0;
    int8_t jazz_bass_shift = 0;

    uint8_t bass_isakkord = 0;            ///< 1 for a figured bass whose bass note carries a chord
    uint8_t bass_isvorrausnahme = 0;      ///< 1 when the figured-bass symbol is an anticipation
    std::vector<std::string> bezifferung; ///< the figures of a figured-bass harmony
    int bass_stufe = 0;    ///< scale step of the figured bass note; -1 without a bass note there
    int bass_tonhoehe = 0; ///< pitch of the figured bass note

    int kadenz_nr = -1; ///< cadence of the cadence database this harmony belongs to; -1 none
    int kadenz_wert1 = 0;
    int kadenz_wert2 = 0;

    /// Fills the record from a harmony symbol's values, which are read from `symbol`: `ist_jazz`,
    /// `tonartindex`, the nine function-theory fields, the six jazz fields, `bass_isakkord`,
    /// `bass_isvorrausnahme`, `bezifferung`, `bass_stufe` and `bass_tonhoehe` (its other fields are
    /// ignored). Finds the first matching entry of `schema` (-1 none), derives inversion and added tone,
    /// and sets `kadenz_nr` to -1; `zeit` and the cadence values stay. An unusable symbol (no function
    /// 1-8, no jazz root 1-7, no figured bass) leaves the record as it was and gives false.
    bool SetFromFunktion(const Akkordschema& schema, const Tonleiter& key, const Harmonie& symbol);

    /// Fills the symbol fields from `schemaeintrag`, `umkehrung` and `zusatzton` already set; callers
    /// that need the harmony's key set `tonartindex` afterwards. Returns what
    /// `Akkordschema::GetFunktionFields` returns (1 when the entry has a name as a symbol).
    int SetFromAkkordschema(const Akkordschema& schema, const Tonleiter& key);

    /// A figured-bass chord that is no figure of its own but lies off the harmonic-rhythm grid
    /// (grid phase `phase`, step `step` time units). False for a step below 1.
    bool IsPassingBass(int phase, int step) const;

    /// True when the harmony gets no chord of its own (the voicing search, the examination and the
    /// write-back skip it): a figured bass that is passing, lacks its bass note or anticipates.
    bool HasNoChord(int phase, int step) const;

    /// Equal in every field but the three cadence fields.
    bool operator==(const Harmonie& other) const;
    bool operator!=(const Harmonie& other) const { return !(*this == other); }

    /// Test output: the jazz fields and time of a jazz harmony, else entry, inversion, added tone,
    /// time, key index and the nine function-theory fields; one line.
    void Dump(std::ostream& out) const;
};
