// Taking a layout pass's state at a system start and putting it back.
#include "view/layout/PassCheckpoint.h"

#include "document/CVarnelDoc.h"

// A field added to the carried state has to be compared here too, and copied in both functions
// below; otherwise two differing states would pass as equal.
bool PassCheckpoint::SameCarriedState(const PassCheckpoint& other) const {
    return nextOnset == other.nextOnset && currentTime == other.currentTime && symbolRow == other.symbolRow &&
           barNumber == other.barNumber && lastCountedBarTime == other.lastCountedBarTime &&
           remainder == other.remainder && scoreClosed == other.scoreClosed &&
           emptyElement == other.emptyElement;
}

PassCheckpoint CaptureCheckpoint(const DrawContext& ctx) {
    PassCheckpoint checkpoint;
    for (int v = 0; v < 4; ++v) {
        checkpoint.index[static_cast<std::size_t>(v)] = ctx.elementIndex[static_cast<std::size_t>(v)];
    }
    // Symbols and bar lines share the array with the voices, so RestoreCheckpoint must read the
    // same slots.
    checkpoint.index[CVarnelDoc::kChangeRowSymbols] = ctx.symbolIndex;
    checkpoint.index[CVarnelDoc::kChangeRowBarLines] = ctx.barLineIndex;
    checkpoint.nextOnset = ctx.nextOnset;
    checkpoint.currentTime = ctx.currentTime;
    checkpoint.symbolRow = ctx.symbolRow;
    checkpoint.barNumber = ctx.barNumber;
    checkpoint.lastCountedBarTime = ctx.lastCountedBarTime;
    checkpoint.remainder = ctx.remainder;
    checkpoint.scoreClosed = ctx.scoreClosed;
    checkpoint.emptyElement = ctx.emptyElement;
    // This count lives in the document, not in the pass, so it has to be fetched separately.
    checkpoint.modCount = ctx.document.GetModCount();
    checkpoint.lastColumnSystem = ctx.result.lastColumnSystem;
    return checkpoint;
}

// Members outside the checkpoint, such as x and the column entries, keep their present values
// until a system start sets them up.
void RestoreCheckpoint(DrawContext& ctx, const PassCheckpoint& checkpoint) {
    for (int v = 0; v < 4; ++v) {
        ctx.elementIndex[static_cast<std::size_t>(v)] = checkpoint.index[static_cast<std::size_t>(v)];
    }
    ctx.symbolIndex = checkpoint.index[CVarnelDoc::kChangeRowSymbols];
    ctx.barLineIndex = checkpoint.index[CVarnelDoc::kChangeRowBarLines];
    // Onsets and current time belong together: a voice starts only when its onset equals the
    // current time.
    ctx.nextOnset = checkpoint.nextOnset;
    ctx.currentTime = checkpoint.currentTime;
    ctx.symbolRow = checkpoint.symbolRow;
    ctx.barNumber = checkpoint.barNumber;
    ctx.lastCountedBarTime = checkpoint.lastCountedBarTime;
    // A pending remainder belongs to the restored element index, which stays on the split note
    // until its last part is placed.
    ctx.remainder = checkpoint.remainder;
    ctx.scoreClosed = checkpoint.scoreClosed;
    ctx.emptyElement = checkpoint.emptyElement;
    ctx.document.SetModCount(checkpoint.modCount);
    ctx.result.lastColumnSystem = checkpoint.lastColumnSystem;
}
