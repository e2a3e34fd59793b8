// A chord with its probability in one context of the chord statistics, and the list of them.
#pragma once

#include "model/lists/Objektliste.h"

#include <cstdint>
#include <string>

/// One chord name and its probability after a context.
struct Chordprob {
    std::string name;
    float prob = 0.0f;
};

/// The work that putting a list in order took, for tests that it stays in proportion to a sort.
struct OrderingWork {
    std::uint64_t comparisons = 0; ///< probabilities compared
    std::uint64_t moves = 0;       ///< elements moved to a new place in the list
};

/// The chords that may follow one context, in descending order of probability (equal probabilities in
/// file order) once the reader has ordered it. Owns its elements.
class Chordprobliste : public Objektliste<Chordprob> {
public:
    Chordprobliste() { SetGrowBy(16); }

    /// Orders the list by descending probability; equal probabilities keep their order. The reader
    /// appends a context's lines in file order and orders the list once, so a file costs the work of a
    /// sort, however its probabilities run.
    void SortByProbability();

    /// The work the ordering of this list has taken so far.
    const OrderingWork& GetOrderingWork() const { return work_; }

private:
    OrderingWork work_;
};
