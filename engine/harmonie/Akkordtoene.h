// The chord tones of one harmony in a key: the set every part-writing rule and the voicing search use.
#pragma once

#include "model/values/Note.h"

#include <array>
#include <cstdint>
#include <iosfwd>

struct Harmonie;
struct Tonleiter;

/// Up to five chord tones of a harmony, degree and alteration relative to the key, octave 5; root
/// first unless the harmony's bass tone lies outside its plain chord. Which tone the bass takes,
/// whether the root is omitted, and the voices that figured-bass position figures prescribe.
/// A plain value; whoever fills it owns it.
struct Akkordtoene {
    static constexpr int kMaxTones = 5;
    /// The octave every chord tone is written in.
    static constexpr int kToneOctave = 5;

    std::array<Note, kMaxTones> toene{};
    uint8_t anzahl = 0;    ///< number of chord tones, 0-5
    uint8_t basston = 0;   ///< index of the chord tone the bass must take
    int ohne_grundton = 0; ///< 1 when the root (index 0) is omitted and never used for a voice
    /// For each chord tone, the voice a figured-bass position figure prescribes; -1 none.
    std::array<int8_t, kMaxTones> lage_stimme{-1, -1, -1, -1, -1};

    /// Computes the chord tones of `harmonie` (in the harmony's own key, `tonartindex`) and writes
    /// them in `key`.
    void SetHarmonie(const Harmonie& harmonie, const Tonleiter& key);

    /// Index of the first chord tone (below `anzahl`) of that degree; -1 none.
    int FindTone(int degree) const;

    /// Index of the first chord tone with the note's pitch class in `key`; -1 none (always for a rest).
    int FindPitchClass(const Note& note, const Tonleiter& key) const;

    /// Test output: "(degree octave alteration)  " per chord tone, then " Kosten: " and the cost.
    void Dump(std::ostream& out, float kosten = 0.0f) const;
};
