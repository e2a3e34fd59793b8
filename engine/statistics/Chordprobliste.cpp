// The descending insertion of the chord statistics' per-context lists.
#include "engine/statistics/Chordprobliste.h"

void Chordprobliste::InsertByProbability(const Chordprob& element) {
    // The list is descending, so "lower than the new probability" holds from one point to the end:
    // a binary search finds that point without walking long lists.
    int low = 0;
    int high = GetSize();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (ElementAt(mid).prob < element.prob) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    InsertAt(low, element);
}
