// The search of a row of score objects in layout order (the harmony symbols) by a layout position.
#pragma once

#include "model/score/CGeoObject.h"

#include <algorithm>
#include <cstdlib>

namespace layout_row {

/// A first guess of the object at a line: about ten objects stand on a system.
inline constexpr int kObjectsPerLineGuess = 10;

inline bool IsBefore(const CGeoObject& object, int line, int x) {
    return object.systemLine < line || (object.systemLine == line && object.x < x);
}

inline bool IsAfter(const CGeoObject& object, int line, int x) {
    return object.systemLine > line || (object.systemLine == line && object.x > x);
}

} // namespace layout_row

/// Index of the object at a layout position in a row of `count` objects kept in layout order, `at(i)`
/// giving object i: mode 0 the first at or after the position, other modes the nearer neighbour; past the
/// last object the count (mode 2: count - 1); an empty row gives 0. The document searches its symbol row
/// with it, playback its own copy of the symbol positions.
template <class At>
int FindInLayoutRow(int count, const At& at, int line, int x, int mode) {
    using layout_row::IsAfter;
    using layout_row::IsBefore;
    if (count == 0) {
        return 0;
    }
    line = std::max(line, 0);
    if (IsBefore(at(count - 1), line, x)) {
        return mode == 2 ? count - 1 : count;
    }
    if (IsAfter(at(0), line, x)) {
        return 0;
    }
    const int guess = layout_row::kObjectsPerLineGuess;
    int r = line > (count - 1) / guess ? count - 1 : guess * line;
    // The walk moves one object a step, so a row in layout order is crossed within count steps; a stale
    // layout out of order cannot make it loop for ever.
    for (int step = 0; step <= count; ++step) {
        r = std::clamp(r, 0, count - 1);
        const int s = std::min(r + 1, count - 1);
        const CGeoObject& atR = at(r);
        const CGeoObject& atS = at(s);
        const bool afterS = IsBefore(atS, line, x);
        if (!IsAfter(atR, line, x) && !afterS) {
            if (mode == 0) {
                return line == atR.systemLine && x == atR.x ? r : s;
            }
            if (atR.systemLine == atS.systemLine) {
                return std::abs(x - atR.x) <= std::abs(atS.x - x) ? r : s;
            }
            return std::abs(line - atR.systemLine) <= std::abs(atS.systemLine - line) ? r : s;
        }
        r += afterS ? 1 : -1;
    }
    return std::clamp(r, 0, count - 1);
}
