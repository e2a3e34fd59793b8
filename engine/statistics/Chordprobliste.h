// A chord with its probability in one context of the chord statistics, and the list of them.
#pragma once

#include "model/lists/Objektliste.h"

#include <string>

/// One chord name and its probability after a context.
struct Chordprob {
    std::string name;
    float prob = 0.0f;
};

/// The chords that may follow one context, kept in descending order of probability (equal
/// probabilities in file order). Owns its elements.
class Chordprobliste : public Objektliste<Chordprob> {
public:
    Chordprobliste() { SetGrowBy(16); }

    /// Inserts a copy before the first element of lower probability, so the order stays descending
    /// and an equal probability goes after the ones already there.
    void InsertByProbability(const Chordprob& element);
};
