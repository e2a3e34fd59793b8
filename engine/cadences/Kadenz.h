// One cadence of the cadence database: its source, key, harmonies with their melody, and the melody
// pattern a score's melody is matched against.
#pragma once

#include "engine/harmonie/Harmonie.h"
#include "model/values/Note.h"
#include "model/values/Tonleiter.h"

#include <iosfwd>
#include <string>
#include <vector>

/// One harmony of a cadence with its position from the end, its length and the melody note over it.
struct KadenzHarmonie {
    Harmonie harmonie;
    int number = 0;   ///< position counted from the end (1 = last harmony); 0 none given
    int duration = 0; ///< sixteenths
    Note melody;      ///< step and alteration from the file, octave 5; degree 0 without a note

    /// True when the row names a harmony the harmoniser can build: a function 1-8 on a
    /// function-theory row, a degree 1-7 on a roman-degree row.
    bool CarriesHarmony() const;

    /// Test output: number, duration, the melody note's and the harmony's dumps.
    void Dump(std::ostream& out) const;
};

/// A melody as a pattern of sampled positions: for each position the pitch class (-1 no note) and a
/// mark (for a cadence, the number of harmonies to the end where a harmony starts, else 0), and the
/// position of the fermata (-1 none). The score's melody uses the same record with its own marks.
struct Tonmuster {
    std::vector<unsigned> marks;
    std::vector<int> tones;
    int fermata = -1;
};

/// One cadence: where it comes from, its key, its harmonies and its melody pattern. A value; the
/// database owns its cadences.
struct Kadenz {
    std::string composer;
    std::string work;
    std::string text_line;
    int chorale_line = 0;
    std::string category;
    Tonleiter key;
    std::string cadence_type;
    std::string idiom;
    std::string antepenultimate;
    std::string penultimate;
    std::string editor;
    std::vector<KadenzHarmonie> harmonien;
    Tonmuster muster;
    int gesamtdauer = 0;  ///< sum of the harmonies' durations in sixteenths
    std::string stilname; ///< the style label derived from the composer

    /// Rebuilds `muster` sampling every `step` sixteenths (a step below 1 counts as 2).
    void BuildPattern(int step);

    /// The first start index at which the cadence fits the melody: the intervals of the cadence's
    /// melody agree with the melody's, a melody note where the cadence has none is a chord tone of the
    /// cadence's harmony there, at least `minHarmonies` harmonies start from there, and with `align`
    /// the cadence's fermata falls on the melody's. Gives the start index and the transposition 0-11.
    bool Match(const Tonmuster& melody, int step, bool align, int minHarmonies, int& start,
               int& transposition) const;

    /// The harmony sounding `time` sixteenths after the cadence start: the first whose end lies after
    /// it, else the last; null when the cadence has no harmony.
    const KadenzHarmonie* HarmonyAt(int time) const;

    /// The annotation text that names the cadence's source; `start` is the start of the match in
    /// sixteenths (shown when not 0).
    std::string GetInfoText(int start) const;

    /// Test output: the source fields, the key, the harmonies ("[index] " each), the pattern as
    /// "(mark tone) " pairs and the fermata position.
    void Dump(std::ostream& out) const;
};
