// The cadences that fit a melody at one time point, and the random choice among them.
#pragma once

#include <iosfwd>
#include <vector>

namespace platform {
class RandomGenerator;
}

/// One fitting cadence: its index in the database, where in the cadence the match starts (sixteenths)
/// and by how many semitones (0-11) the cadence is transposed.
struct Kadmatch {
    int kadenz = 0;
    int start = 0;
    int transposition = 0;
};

/// The matches found at one time point, in database order.
struct Kadmatchliste {
    std::vector<Kadmatch> matches;

    /// A random index into the list, drawn from `random`; -1 for an empty list (nothing drawn). With
    /// `uniform` every match is equally likely; otherwise "no cadence" (-1) is one more equally likely
    /// outcome.
    int Pick(bool uniform, platform::RandomGenerator& random) const;

    /// Test output: index, cadence, start and transposition of each match.
    void Dump(std::ostream& out) const;
};
