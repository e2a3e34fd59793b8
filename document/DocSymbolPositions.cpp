// Where the harmony symbols stand: their layout positions, the search by position and by time, and
// the bass note under a position.
#include "document/CVarnelDoc.h"
#include "document/LayoutRowSearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

void CVarnelDoc::SetFunktionLayout(int n, int line, int x, int level) {
    if (n < 0 || n >= GetFunktionCount()) {
        return;
    }
    // An unchanged position is not written, so that a symbol shared with the undo history stays shared.
    const CAbstractFunktion& current = *std::as_const(funktionen_)[static_cast<std::size_t>(n)];
    if (current.systemLine == line && current.x == x && current.level == static_cast<uint8_t>(level)) {
        return;
    }
    CAbstractFunktion& symbol = *funktionen_[static_cast<std::size_t>(n)];
    symbol.systemLine = line;
    symbol.x = x;
    symbol.level = static_cast<uint8_t>(level);
}

void CVarnelDoc::GetFunktionLayout(int n, int& line, int& x, int& level) const {
    if (funktionen_.empty()) {
        line = 0;
        x = 0;
        return;
    }
    n = std::max(n, 0);
    const int count = GetFunktionCount();
    const CAbstractFunktion& symbol = *funktionen_[static_cast<std::size_t>(std::min(n, count - 1))];
    line = symbol.systemLine;
    x = n < count ? symbol.x : symbol.x + kLayoutStepPastEnd;
    level = symbol.level;
}

int CVarnelDoc::FindFunktionAtPosition(int line, int x, int mode) const {
    return FindInLayoutRow(
        GetFunktionCount(),
        [this](int i) -> const CGeoObject& { return *funktionen_[static_cast<std::size_t>(i)]; }, line, x,
        mode);
}

int CVarnelDoc::FindFilledFunktionByTime(int time, int direction) const {
    const int count = GetFunktionCount();
    // Scanning from the matching end finds the last (first) qualifying symbol by index and usually
    // stops early, since onset times grow along the row.
    if (direction == -1) {
        for (int n = count - 1; n >= 0; --n) {
            const CAbstractFunktion& symbol = *funktionen_[static_cast<std::size_t>(n)];
            if (!symbol.IsEmpty() && GetTimeAtLayout(symbol.systemLine, symbol.x) <= time) {
                return n;
            }
        }
        return 0;
    }
    for (int n = 0; n < count; ++n) {
        const CAbstractFunktion& symbol = *funktionen_[static_cast<std::size_t>(n)];
        if (!symbol.IsEmpty() && GetTimeAtLayout(symbol.systemLine, symbol.x) >= time) {
            return n;
        }
    }
    return count;
}

void CVarnelDoc::GetBassNoteAt(int line, int x, bool exact, int& step, int& pitch) const {
    step = -1;
    pitch = -1;
    constexpr int kBass = 3;
    const int i = FindNoteAtLayout(kBass, line, x, 2);
    if (!IsIndex(kBass, i)) {
        return;
    }
    const CNotePause& element = std::as_const(voices_)[kBass][static_cast<std::size_t>(i)];
    // A placeholder has no pitch either.
    if (element.pitch < 0) {
        return;
    }
    if (exact && (element.systemLine != line || element.x != x)) {
        return;
    }
    element.GetAbsolutePitch(GetTonicPitchClass(), kBass, &step, &pitch);
}
