// The table of the row sets a marking can hold.
#include "document/MarkedRows.h"

namespace marking {

bool MarkingToVoiceRange(int rowSet, int& first, int& last) {
    static constexpr int kSets[][3] = {{1, 0, 0},  {2, 1, 1},  {3, 0, 1},  {4, 2, 2}, {8, 3, 3},
                                       {12, 2, 3}, {15, 0, 3}, {16, 4, 4}, {31, 0, 4}};
    for (const auto& set : kSets) {
        if (set[0] == rowSet) {
            first = set[1];
            last = set[2];
            return true;
        }
    }
    first = -1;
    last = -1;
    return false;
}

} // namespace marking
