// The search for the best-rated sequence of network harmonies over a stretch of harmony time points.
#pragma once

#include "engine/encoder/Musterkodierer.h"
#include "engine/harmonie/Harmonie.h"

#include <array>
#include <utility>
#include <vector>

class Motiv;
class Netz;
class Satzkontext;

/// Runs one harmony net on the vector `encoder` has just built. A missing net or one of other widths
/// gives no preference at all (every output 0), so that only the decoders' own tests decide rather
/// than the input read as output.
void RunHarmonyNet(Musterkodierer& encoder, Netz* net, Musterkodierer::Netzart art, int schema, int count);

/// Chooses the harmonies of consecutive time points as the sequence the three harmony nets rate best
/// together, rather than the best harmony of each time point after the choices before it: the nets read
/// the harmonies chosen before, so a choice that looks best on its own may lead on to worse ones. Keeps
/// the `width` best-rated sequences; each grows by the best-rated schema entries of its next time point
/// (with the decoder's tests, as "the best harmony" takes them), each in its best-rated inversions
/// without parallels into it, with the added tone the hd net gives. A sequence is rated by the sum of
/// the logarithms of the rated shares of its entries and inversions. Sequences that end in the same
/// last three harmonies look alike to every later net input, so only the better of them is kept.
///
/// The search works on the context's records: it writes the harmonies it tries into them, and the
/// caller writes the final sequence back with `TakeBest`. Observes the context and the nets.
class HarmonyBeam {
public:
    /// How widely the search looks.
    struct Breadth {
        int sequences = 4;  ///< sequences kept after each time point
        int entries = 3;    ///< schema entries tried after each sequence
        int inversions = 2; ///< inversions tried for each entry
    };

    HarmonyBeam(Satzkontext& context, Netz* nets, const Breadth& breadth);

    /// True when no stretch is being searched.
    bool Empty() const { return sequences_.empty(); }
    /// Grows every kept sequence by relative time point i at time t, whose melody is `motif`; the first
    /// call after `TakeBest` starts a new stretch there (the records before i are final).
    void Extend(int i, int t, const Motiv& motif);
    /// Writes the last harmony of the best sequence into its record, for a test that reads the record
    /// of the time point before the next one.
    void WriteBestLast();
    /// The best sequence's harmonies in time order, each with its record's relative index; the stretch
    /// ends.
    std::vector<std::pair<int, Harmonie>> TakeBest();

private:
    /// One harmony of a sequence and the harmony before it (-1: the stretch's start).
    struct Node {
        int parent = -1;
        int index = 0;
        Harmonie harmonie;
    };
    /// A kept sequence: its last node and its rating.
    struct Sequence {
        int node = -1;
        double rating = 0.0;
    };
    /// A sequence grown by one harmony, before the best are kept.
    struct Candidate {
        int parent = -1;
        Harmonie harmonie;
        double rating = 0.0;
    };

    /// Writes the last three harmonies of a sequence into the records before time point i.
    void Recall(int node, int i);
    /// The candidates that grow `sequence` at time point i.
    void Grow(const Sequence& sequence, int i, int t, const Motiv& motif, const Harmonie& initial,
              std::vector<Candidate>& candidates);
    /// The candidates of one schema entry in its best-rated inversions.
    void GrowEntry(const Sequence& sequence, int i, int entry, double rating, const Harmonie& initial, int t,
                   std::vector<Candidate>& candidates);
    /// Keeps the best candidates of time point i, one per distinct ending.
    void Keep(std::vector<Candidate>& candidates, int i);
    /// What every later net input reads of a sequence: the entries, inversions and added tones of its
    /// last three harmonies (-1 before the stretch's start).
    using Ending = std::array<int, 9>;
    Ending EndingOf(const Candidate& candidate) const;

    Satzkontext& k_;
    Netz* nets_;
    Breadth breadth_;
    Musterkodierer encoder_;
    std::vector<Node> nodes_;
    std::vector<Sequence> sequences_;
};
