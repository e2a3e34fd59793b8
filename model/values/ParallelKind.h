// The kind of parallel motion of two voices that both move, told by the size of their interval before
// and after the move.
#pragma once

#include "model/values/Note.h"

/// `Note::ParallelKind` of two voices that both sound and both move, by the size of their interval before
/// and now in semitones (each >= 0): only the interval classes decide, not the direction of motion. One
/// of Note::ParallelKindValue; `fourths` also reports fourths.
constexpr int ParallelKindOfIntervals(int before, int now, bool fourths) {
    const int l = before % 12;
    const int m = now % 12;
    if (fourths && l == 5 && m == 5) {
        return before == now ? Note::kFourthParallel : Note::kAntiFourthParallel;
    }
    if (l == 7 && m == 7) {
        return before == now ? Note::kFifthParallel : Note::kAntiFifthParallel;
    }
    if (l == 0 && m == 0) {
        return before == now ? Note::kOctaveParallel : Note::kAntiOctaveParallel;
    }
    return l == 6 && m == 7 ? Note::kDiminishedToPerfectFifth : Note::kNoParallel;
}
