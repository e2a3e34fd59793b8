// Which note each harmony symbol belongs to, and where a symbol shows its key.
#include "exchange/notation/SymbolAnchorMap.h"

#include "document/CVarnelDoc.h"

#include <climits>
#include <cstdlib>

void BuildInternalNotePosToFunctionPosMap(const CVarnelDoc& doc, SymbolAnchorMap& map) {
    map.clear();
    for (int s = 0; s < doc.GetFunktionCount(); ++s) {
        int line = 0;
        int x = 0;
        int level = 0;
        doc.GetFunktionLayout(s, line, x, level);
        int bestVoice = 0;
        int bestIndex = 0;
        long long bestDistance = LLONG_MAX;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            // The search covers the four voices in ascending order, so the strict comparison below
            // leaves a tie with the lower voice.
            const int index = doc.FindNoteAtLayout(v, line, x, 1);
            int noteLine = 0;
            int noteX = 0;
            doc.GetNoteLayout(v, index, noteLine, noteX);
            const long long distance = std::llabs(static_cast<long long>(x) - noteX);
            const bool onLine = noteLine == line && doc.GetNotePauseCount(v) > 0;
            // Voice 0's index is kept even when it lies off the symbol's line, so a symbol with no
            // element on its line still gets an entry; the distance then stays LLONG_MAX and a
            // later voice on the line wins.
            if (v == 0) {
                bestIndex = index;
                if (onLine) {
                    bestDistance = distance;
                }
            } else if (onLine && distance < bestDistance) {
                // With the symbol at x 100, voice 0 at 96 and voice 2 at 98, the distances 4 and 2
                // choose voice 2.
                bestVoice = v;
                bestIndex = index;
                bestDistance = distance;
            }
        }
        // Element 12 of voice 2 has the key 122.
        map[SymbolAnchorKey(bestIndex, bestVoice)].push_back(s);
    }
}

std::vector<bool> SymbolKeyNames(const CVarnelDoc& doc, bool firstShowsKey) {
    std::vector<bool> names(static_cast<std::size_t>(doc.GetFunktionCount()), false);
    bool pending = firstShowsKey;
    for (int s = 0; s < doc.GetFunktionCount(); ++s) {
        // The flag outlives empty symbols: a modulation before an empty symbol 3 names the key at
        // symbol 4 if that one is not empty.
        pending = pending || doc.IsModulationBefore(s);
        if (!doc.GetFunktion(s).IsEmpty()) {
            names[static_cast<std::size_t>(s)] = pending;
            pending = false;
        }
    }
    return names;
}
