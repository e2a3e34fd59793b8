// The harmoniser: one harmony for every harmony time point of a section, from cadences, chord
// statistics or the style's harmony networks.
#pragma once

#include "engine/cadences/Kadenz.h"
#include "model/options/KompPar.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CVarnelDoc;
class ChordprobModel;
class Kadenzliste;
class Netz;
class Satzkontext;

/// Chooses the harmonies of the time points in [from, to) of a working context and stores them in the
/// context's `harmonien` and `parameter`; the voices are not changed. Where the melody from a time point
/// on fits cadences of the database, one of them (or none) is drawn at random and its harmonies cover
/// the time points it spans; elsewhere the chord statistics choose (when `model` holds chords),
/// otherwise the three harmony networks `nets[0]` (function), `nets[1]` (inversion) and `nets[2]`
/// (added tone). The constructor does the whole run; the object observes the context, the networks, the
/// model and the database and owns only what it reads of the melody once per run. The random generator is
/// seeded with 0 in test mode, so a run in test mode is repeatable.
class Harmonisierung {
public:
    Harmonisierung(Satzkontext* context, const KompPar& options, Netz* nets, ChordprobModel& model,
                   Kadenzliste& cadences, int from, int to);
    /// The same run with the random generator seeded with `seed`, whatever the run mode.
    Harmonisierung(Satzkontext* context, const KompPar& options, Netz* nets, ChordprobModel& model,
                   Kadenzliste& cadences, int from, int to, std::uint32_t seed);

    /// The seed of a run (`GetRunSeed`): 0 in test mode, otherwise one taken from the clock.
    static std::uint32_t RunSeed();

    /// The melody pattern from `time` on: `count` samples every `step` units, with the position of the
    /// phrase end's last struck note; `lastPhrase` tells whether that phrase ends with the melody's last
    /// fermata (or no fermata lies in the window). Only the first `limit` samples are taken (the
    /// longest cadence compares no more, and the rest of the piece made each pattern cost its length);
    /// the position of the phrase end still counts against all `count`.
    void BuildTonmuster(int time, int count, int step, Tonmuster& pattern, int& lastPhrase,
                        std::size_t limit = static_cast<std::size_t>(-1)) const;

    /// The onsets of a melody voice that the pattern's phrase end is found with, ascending: those of the
    /// elements with a fermata and those of the struck notes (no rest, not tied from the element before).
    /// Placeholders take no part.
    struct MelodyOnsets {
        std::vector<int64_t> fermatas;
        std::vector<int64_t> struck;
    };
    static MelodyOnsets ScanMelody(const CVarnelDoc& doc, int voice);

private:
    /// The melody's onsets, read from the document at the first pattern of the run.
    const MelodyOnsets& Melody(int voice) const;

    Satzkontext* kontext_ = nullptr;
    mutable std::optional<MelodyOnsets> melody_;
    mutable int melodyVoice_ = -1;
};
