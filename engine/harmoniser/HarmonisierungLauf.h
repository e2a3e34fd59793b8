// One harmonisation run: the walk over the harmony time points of a section, with its random
// generator and the insertion position in the harmony sequence.
#pragma once

#include "engine/cadences/Kadmatchliste.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/Parameter.h"
#include "model/options/KompPar.h"
#include "model/values/Tonleiter.h"
#include "platform/Random.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ChordprobModel;
class Harmonisierung;
class Kadenzliste;
class Motiv;
class Musterkodierer;
class Netz;
class Satzkontext;
struct Kadenz;

/// The state of one run of `Harmonisierung`: lives for the constructor's call only. Observes the
/// context, networks, model and database; owns the run's random generator, from which every random
/// choice of the run is drawn.
class HarmonisierungLauf {
public:
    HarmonisierungLauf(const Harmonisierung& owner, Satzkontext& context, const KompPar& options, Netz* nets,
                       ChordprobModel& model, Kadenzliste& cadences, std::uint32_t seed);

    /// Harmonises the time points of [from, to).
    void Run(int from, int to);

private:
    /// Removes the harmonies in [from, to) and finds where new ones go.
    void PrepareSequence();
    /// Matching, succession filter and the draw at time point i; true when a cadence was drawn.
    bool DrawCadence(int i, int t, Kadmatch& picked);
    /// Removes the matches whose harmonies make parallels between melody and bass, from the harmony of
    /// time point i - 1 (at time t) on.
    void FilterSuccession(int i, int t, Kadmatchliste& matches) const;
    /// One harmony for time point i from the chord statistics or the networks.
    void ChooseHarmony(int i, int t);
    /// The network path of `ChooseHarmony`: the function net's chord in the inversion its net prefers;
    /// when melody and bass make parallels into it, its other inversions, then the next-best chords
    /// (`ranking` of the function net's decoder), the first that makes none; else the first choice.
    void ChooseByNetworks(int i, int t, const Motiv& motif);
    /// Tries schema entry `entry` at time point i in each inversion, best rated first; true, with the
    /// record holding it, for the first that makes no parallels between melody and bass.
    bool TryEntry(int i, int entry, Musterkodierer& encoder);
    /// The added tone of time point i's chosen chord from its net, and the record's symbol fields.
    void ChooseAddedTone(int i, Musterkodierer& encoder);
    /// The record of time point i under `harmonie`, its melody tone as the voicing search will read it.
    Parameter AsVoiced(int i, const Harmonie& harmonie) const;
    /// True when the melody rests all through time point i (so every voice rests there).
    bool MelodyRestsAt(int i) const;
    /// The last time point before i whose chord sounds (0 at the latest).
    int SoundingBefore(int i) const;
    /// True when melody and bass make parallels into time point i from the last chord that sounds before
    /// it (`CheckSuccessionParallels`).
    bool MakesParallels(int i) const;
    /// The schema entry whose tones are the harmony's, as the symbol reading finds it; -1 none.
    int MatchingEntry(const Harmonie& harmonie) const;
    /// The time points [k0, k1) (absolute indexes) that a cadence gives `harmonie`; `written` when the
    /// harmony is one of the cadence's own and goes into the harmony sequence.
    struct CadenceSpan {
        int k0 = 0;
        int k1 = 0;
        Harmonie harmonie;
        bool written = false;
    };
    /// What inserting a cadence does: its spans in time order, and the relative index of the first time
    /// point it does not cover (-1 when it has no harmony from its match start).
    struct CadencePlan {
        std::vector<CadenceSpan> spans;
        int next = -1;
    };
    /// The spans of the matched cadence from time point i (at time t) on.
    CadencePlan PlanCadence(int i, int t, const Kadmatch& match) const;
    /// Inserts the harmonies of the drawn cadence from time point i on; gives the relative index of
    /// the first time point it does not cover, or -1 when it has no harmony from its match start.
    int InsertCadence(int i, int t, const Kadmatch& match);
    /// True when some harmony of the matched cadence makes parallels between melody and bass with the
    /// time point before it, the melody's own notes between them included.
    bool CadenceMakesParallels(int i, int t, const Kadmatch& match) const;
    /// The first row of the cadence that starts at or after `start` (sixteenths of the cadence), with
    /// how many time units after the match start it starts; the row count when there is none.
    std::size_t FirstRowFrom(const Kadenz& cadence, int start, int64_t& offset) const;
    /// Gives the records of time points [k0, k1) the harmony h, each with its own time.
    void CoverTimePoints(int k0, int k1, const Harmonie& h);
    /// The harmony in force before a cadence is inserted at time point i.
    Harmonie PrecedingHarmony(int i) const;
    /// The cadence's key with the piece's tonic moved by `transposition`, keeping the cadence's mode.
    Tonleiter TransposedKey(const Kadenz& cadence, int transposition) const;
    /// Index of the first time point at or after `time`; the count when there is none.
    int FirstTimePointFrom(int64_t time) const;
    /// Sixteenths scaled to the harmonic rhythm, in time units; 0 for a negative length.
    int64_t ScaledUnits(int sixteenths) const;

    const Harmonisierung& owner_;
    Satzkontext& k_;
    const KompPar& options_;
    Netz* nets_;
    ChordprobModel& model_;
    Kadenzliste& cadences_;
    platform::RandomGenerator random_;
    int melody_ = 0;
    int distance_ = 4;
    int from_ = 0;
    int to_ = 0;
    int base_ = 0;
    int first_ = 0;
    int last_ = 0;
    int ins_ = 0;
    std::size_t longestCadence_ = 0; ///< the most melody tones a cadence compares
};
