// What undo gives back of a score, as text, for tests that compare states passed by undo and redo.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/Scrambler.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <string>

/// Everything undo gives back of a score, as text: the file's bytes, and what the file leaves out
/// (layout positions, effective alterations and ties, symbol rows).
inline std::string UndoneState(const CVarnelDoc& doc) {
    // The file's XML text, unscrambled after its 13-character plain header.
    std::string state = doc.SaveToBytes().substr(13);
    UnscrambleText(state);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            state += " " + std::to_string(e.systemLine) + "," + std::to_string(e.x) + "," +
                     std::to_string(e.alteration) + "," + std::to_string(e.tie);
        }
    }
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        const CAbstractFunktion& symbol = doc.GetFunktion(n);
        state += " " + std::to_string(symbol.systemLine) + "," + std::to_string(symbol.x) + "," +
                 std::to_string(symbol.level) + "," + std::to_string(symbol.key.GetIndex());
    }
    return state;
}

/// Empty when both states are equal; otherwise where they first differ, with a little of each.
inline std::string StateDifference(const std::string& actual, const std::string& expected) {
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end()) {
        return {};
    }
    const auto at = static_cast<std::size_t>(a - actual.begin());
    return "differ at " + std::to_string(at) + ": \"" + actual.substr(at, 40) + "\" instead of \"" +
           expected.substr(at, 40) + "\"";
}
