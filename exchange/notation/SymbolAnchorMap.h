// Which note each harmony symbol belongs to, for the exports that write symbols beside their notes.
#pragma once

#include <map>

class CVarnelDoc;

/// Key of the anchor map: element index in its voice × 10 + voice (0-3); value: the symbol's index.
using SymbolAnchorMap = std::map<long long, int>;

inline long long SymbolAnchorKey(int index, int v) {
    return static_cast<long long>(index) * 10 + v;
}

/// Fills `map` (emptied first) from the laid-out document. Each non-empty symbol goes to the element
/// nearest to it among the four voices: voice 0's nearest element by default, replaced by a later
/// voice's nearest element when that lies on the symbol's line and strictly nearer than the best so
/// far (voice 0 counts only on the symbol's line). A later symbol with the same key replaces an earlier
/// one. The second symbol of a modulation pair is not entered: it is written with the first.
void BuildInternalNotePosToFunctionPosMap(const CVarnelDoc& doc, SymbolAnchorMap& map);
