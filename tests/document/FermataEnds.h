// Where a voice's fermatas end, for checking that phrase ends stay where the score has them.
#pragma once

#include "document/CVarnelDoc.h"

#include <algorithm>
#include <vector>

/// The times at which the elements of voice v that carry a fermata end, in time order. A fermata holds
/// its note to the note's end, so a note cut into tied pieces carries it on the last.
inline std::vector<int> FermataEnds(const CVarnelDoc& doc, int v) {
    std::vector<int> ends;
    int time = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        time += std::max(element.length, 0);
        if (element.fermata != 0 && element.length > 0) {
            ends.push_back(time);
        }
    }
    return ends;
}
