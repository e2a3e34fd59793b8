// Which note each harmony symbol belongs to, and where a symbol shows its key, for the exports that
// write symbols beside their notes.
#pragma once

#include <map>
#include <vector>

class CVarnelDoc;

/// Key of the anchor map: element index in its voice × 10 + voice (0-3); value: the indices of the
/// symbols that belong to that element, in order (two at a modulation, which keeps an empty symbol or
/// a pivot chord in the old key and the chord in the new key at one onset).
using SymbolAnchorMap = std::map<long long, std::vector<int>>;

inline long long SymbolAnchorKey(int index, int v) {
    return static_cast<long long>(index) * 10 + v;
}

/// Fills `map` (emptied first) from the laid-out document. Every symbol, empty ones included, goes to
/// the element nearest to it among the four voices: voice 0's nearest element by default, replaced by
/// a later voice's nearest element when that lies on the symbol's line and strictly nearer than the
/// best so far (voice 0 counts only on the symbol's line).
void BuildInternalNotePosToFunctionPosMap(const CVarnelDoc& doc, SymbolAnchorMap& map);

/// For each symbol of the row, whether it is written with the name of its key in front: the first
/// symbol that is not empty after a change of key, and with `firstShowsKey` the first one of all. An
/// empty symbol writes nothing, so the name of a key that begins with it goes to the next symbol.
std::vector<bool> SymbolKeyNames(const CVarnelDoc& doc, bool firstShowsKey);
