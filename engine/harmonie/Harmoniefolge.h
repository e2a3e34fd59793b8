// The harmonies of a section in time order.
#pragma once

#include "engine/harmonie/Harmonie.h"
#include "model/lists/Objektliste.h"

#include <iosfwd>

/// The harmonies of a section, ascending by `zeit`; owns its harmonies (copies on `Add`, deep copy
/// on assignment).
class Harmoniefolge : public Objektliste<Harmonie> {
public:
    /// The last harmony with `zeit` <= t that is a chord (a non-jazz harmony with an entry, a jazz
    /// harmony with a root); the first harmony when none qualifies; null for an empty sequence.
    const Harmonie* FindHarmonieAt(int t) const;
    Harmonie* FindHarmonieAt(int t);

    /// Index form of `FindHarmonieAt`; -1 for an empty sequence.
    int FindHarmonieIndexAt(int t) const;

    /// Replaces the first harmony (when there is one) by a new one: entry 0, root position, no added
    /// tone.
    void ResetFirst();

    /// Test output: "%d. Harmonie = " and the harmony for every element.
    void Dump(std::ostream& out) const;
};
