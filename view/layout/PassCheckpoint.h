// The state a layout pass carries from one system into the next, kept so that a later pass can resume
// at a system start instead of at the score's beginning.
#pragma once

#include "view/layout/DrawContext.h"

#include <array>

/// Everything of a windowless pass's state that outlives a system start: where each row stands (the
/// voices' element indices, the symbol and bar-line indices), the times, the bar count, the symbol row
/// in use, the parts of notes split at a bar line still to be placed, whether the score's closing bar
/// line is placed, and what the pass has left in the document so far (modcount, the last system with a
/// column). The rest of the state is set up afresh by every system start, or only serves drawing, which
/// a windowless pass does not do.
struct PassCheckpoint {
    /// The rows as the document counts them: voices 0-3, then symbols, then bar lines.
    static constexpr int kRows = 6;

    std::array<int, kRows> index{};
    std::array<int, 4> nextOnset{};
    int currentTime = 0;
    int symbolRow = 0;
    int barNumber = 1;
    int lastCountedBarTime = 0;
    std::array<PendingRemainder, 4> remainder{};
    /// The score's closing bar line stands in an earlier system (symbols after it still to place).
    bool scoreClosed = false;
    bool emptyElement = false;
    int modCount = 0;
    int lastColumnSystem = 0;

    /// Equal in everything but the row indices, modcount and the last column's system: what decides
    /// how the rest of the score is laid out, given the same rows from the indices on.
    bool SameCarriedState(const PassCheckpoint& other) const;
};

PassCheckpoint CaptureCheckpoint(const DrawContext& ctx);
/// Puts the checkpoint's state into the pass and its modcount into the document.
void RestoreCheckpoint(DrawContext& ctx, const PassCheckpoint& checkpoint);
