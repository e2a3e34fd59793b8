// One harmonisation run: the walk over the harmony time points of a section, with its random
// generator and the insertion position in the harmony sequence.
#pragma once

#include "engine/cadences/Kadmatchliste.h"
#include "engine/harmonie/Harmonie.h"
#include "model/options/KompPar.h"
#include "model/values/Tonleiter.h"
#include "platform/Random.h"

#include <cstddef>
#include <cstdint>

class ChordprobModel;
class Harmonisierung;
class Kadenzliste;
class Motiv;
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
    /// Removes the matches whose first harmony makes parallels after the harmony of time point i - 1.
    void FilterSuccession(int i, Kadmatchliste& matches) const;
    /// One harmony for time point i from the chord statistics or the networks.
    void ChooseHarmony(int i, int t);
    /// The network path of `ChooseHarmony`.
    void ChooseByNetworks(int i, int t, const Motiv& motif);
    /// The schema entry whose tones are the harmony's, as the symbol reading finds it; -1 none.
    int MatchingEntry(const Harmonie& harmonie) const;
    /// Inserts the harmonies of the drawn cadence from time point i on; gives the relative index of
    /// the first time point it does not cover, or -1 when it has no harmony from its match start.
    int InsertCadence(int i, int t, const Kadmatch& match);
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
};
