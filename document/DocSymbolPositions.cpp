// Where the harmony symbols stand: their layout positions, the search by position and by time, and
// the bass note under a position.
#include "document/CVarnelDoc.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

/// A first guess of the symbol at a line: about ten symbols stand on a system.
constexpr int kSymbolsPerLineGuess = 10;

} // namespace

void CVarnelDoc::SetFunktionLayout(int n, int line, int x, int level) {
    if (n < 0 || n >= GetFunktionCount()) {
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
    const int count = GetFunktionCount();
    if (count == 0) {
        return 0;
    }
    line = std::max(line, 0);
    const CAbstractFunktion& last = *funktionen_.back();
    if (IsLayoutBefore(last, line, x)) {
        return mode == 2 ? count - 1 : count;
    }
    const CAbstractFunktion& first = *funktionen_.front();
    if (IsLayoutAfter(first, line, x)) {
        return 0;
    }
    int r = line > (count - 1) / kSymbolsPerLineGuess ? count - 1 : kSymbolsPerLineGuess * line;
    // The walk moves one symbol a step, so a row in layout order is crossed within count steps; a stale
    // layout out of order cannot make it loop for ever.
    for (int step = 0; step <= count; ++step) {
        r = std::clamp(r, 0, count - 1);
        const int s = std::min(r + 1, count - 1);
        const CAbstractFunktion& atR = *funktionen_[static_cast<std::size_t>(r)];
        const CAbstractFunktion& atS = *funktionen_[static_cast<std::size_t>(s)];
        const bool afterS = IsLayoutBefore(atS, line, x);
        if (!IsLayoutAfter(atR, line, x) && !afterS) {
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
    const CNotePause& element = voices_[kBass][static_cast<std::size_t>(i)];
    // A placeholder has no pitch either.
    if (element.pitch < 0) {
        return;
    }
    if (exact && (element.systemLine != line || element.x != x)) {
        return;
    }
    element.GetAbsolutePitch(GetTonicPitchClass(), kBass, &step, &pitch);
}
