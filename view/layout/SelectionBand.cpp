// The marking's band: its extent by rows and its part on each system.
#include "view/layout/SelectionBand.h"

#include "document/CVarnelDoc.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"

#include <algorithm>

// Works out the selection's rectangle on the current system and fills it. GetSelectionBand turns
// the row mask into a top and bottom relative to the system's y, and DrawSelectionBandPart adds
// systemY and picks the left and right ends. The flag ctx.selectionEndDrawn lasts between calls
// and keeps the end system from being filled twice.
SelectionBand GetSelectionBand(const CVarnelDoc& doc, int mask) {
    const int s = doc.GetStaffDistance();
    switch (mask) {
    case 1:
        return {-36, 12};
    case 2:
        return {12, 60};
    case 3:
        return {-36, 60};
    case 4:
        return {s - 36, s + 12};
    case 8:
        return {s + 12, s + 60};
    case 12:
        return {s - 36, s + 60};
    case 15:
        return {-36, s + 60};
    case 16:
        return {s + 56, s + 114};
    case 31:
        return {-36, s + 114};
    default:
        return {-1, -1};
    }
}

void DrawSelectionBandPart(DrawContext& ctx) {
    const LayoutSettings& marking = ctx.settings;
    const int m = ctx.systemIndex;
    if (ctx.printing || !ctx.drawSystem || marking.selectionStartSystem == -1 ||
        m < marking.selectionStartSystem || m > marking.selectionEndSystem ||
        (m == marking.selectionEndSystem && ctx.selectionEndDrawn)) {
        return;
    }
    const SelectionBand band = GetSelectionBand(ctx.document, marking.selectionMask);
    // A mask without a case yields -1, -1 and stops here, before the flag can be set.
    if (band.bottom <= band.top) {
        return;
    }
    const int left =
        m == marking.selectionStartSystem ? ctx.pageX + marking.selectionStartX : ctx.systemStartX - 2;
    const int right =
        m == marking.selectionEndSystem ? std::min(ctx.pageX + marking.selectionEndX, ctx.x) : ctx.x;
    if (right > left) {
        ctx.canvas.FillRect({static_cast<double>(left), static_cast<double>(ctx.systemY + band.top),
                             static_cast<double>(right - left), static_cast<double>(band.bottom - band.top)},
                            drawing::kSelection);
    }
    // Set even if right <= left left nothing to fill, so later calls for this system return early.
    if (m == marking.selectionEndSystem) {
        ctx.selectionEndDrawn = true;
    }
}
