// The walk over the rows of the score for the Up and Down keys.
#include "view/entry/CursorWalk.h"

#include "document/CVarnelDoc.h"
#include "view/entry/NoteEntryRules.h"

#include <algorithm>

namespace entry {

namespace {

constexpr int kSymbolRow = CVarnelDoc::kSymbolRowSearchVoice;
constexpr int kRowsPerSystem = 5;

} // namespace

std::optional<RowTarget> WalkRows(const CVarnelDoc& doc, int voice, int cursorIndex, bool up,
                                  int lastSystem) {
    if (!IsVoiceOrSymbolRow(voice)) {
        return std::nullopt;
    }
    RowTarget target{voice, 0, 0};
    // The caret's x stays fixed for the whole walk; only the row and system change, so each row is
    // tried near the same column.
    doc.GetNoteLayout(voice, cursorIndex, target.system, target.x);
    // Each system is passed once at most: the walk is bounded by the systems it can reach.
    const int steps = (std::max(target.system, lastSystem) + 2) * kRowsPerSystem;
    for (int step = 0; step < steps; ++step) {
        if (up) {
            // Going up, the rows run 3, 2, 1, 0 and then the symbol row of the system before. The
            // symbol row goes straight to 3 because there is no row 4.
            if (target.row == kSymbolRow) {
                target.row = 3;
            } else if (target.row == 0) {
                if (target.system <= 0) {
                    return std::nullopt;
                }
                --target.system;
                target.row = kSymbolRow;
            } else {
                --target.row;
            }
        } else {
            if (target.row == kSymbolRow) {
                if (target.system >= lastSystem) {
                    return std::nullopt;
                }
                ++target.system;
                target.row = 0;
            } else if (target.row == 3) {
                target.row = kSymbolRow;
            } else {
                ++target.row;
            }
        }
        // A voice is taken here without a lookup, so at index 0 even a voice without elements can
        // be reached. The symbol row must still pass the check below.
        if (target.row != kSymbolRow && cursorIndex == 0) {
            return target;
        }
        const int nearest = doc.FindNoteAtLayout(target.row, target.system, target.x, 1);
        int system = 0;
        int x = 0;
        doc.GetNoteLayout(target.row, nearest, system, x);
        // A nearest element on another system means this row has nothing to offer here; the next
        // step goes on from this row.
        if (system == target.system) {
            return target;
        }
    }
    return std::nullopt;
}

} // namespace entry
