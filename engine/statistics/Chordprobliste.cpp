// The ordering of the chord statistics' per-context lists by descending probability.
#include "engine/statistics/Chordprobliste.h"

void Chordprobliste::SortByProbability() {
    // "Before" only for a strictly higher probability: equal ones, 0 and -0 among them, stay in file
    // order. The reader gives no NaN (an unreadable number reads as 0), so this is a strict weak order.
    std::uint64_t& comparisons = work_.comparisons;
    work_.moves += StableSort([&comparisons](const Chordprob& a, const Chordprob& b) noexcept {
        ++comparisons;
        return a.prob > b.prob;
    });
}
