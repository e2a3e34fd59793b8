// Lines across system breaks, and ties.
#include "view/layout/SpanningLines.h"

#include "document/CVarnelDoc.h"
#include "view/layout/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

/// A line starts this far into a system break on either side.
constexpr double kBreakPiece = 8.0;
/// The width of a tie that does not fit between its notes.
constexpr int kOpenTieWidth = 50;

int SlotTopOf(const CVarnelDoc& doc, double y) {
    return GetSystemSlotTop(doc, static_cast<int>(std::floor(std::clamp(y, -1e9, 1e9))));
}

} // namespace

int GetSystemSlotTop(const CVarnelDoc& doc, int y) {
    const int staff = doc.GetStaffDistance();
    const int slot = doc.GetSystemDistance() + staff;
    const int height = std::max(slot + staff + 240, 1);
    const int secondSlot = slot / 2 + staff / 2 + 122;
    // Floor division, so that a position above the first page row still finds a row.
    int within = y % height;
    if (within < 0) {
        within += height;
    }
    const int rowTop = y - within;
    return within >= secondSlot ? rowTop + slot : rowTop;
}

void DrawSpanningLine(DrawContext& ctx, const CanvasPen& pen, CanvasPoint from, CanvasPoint to) {
    from.y += 1.0;
    to.y += 1.0;
    const int fromSlot = SlotTopOf(ctx.document, from.y);
    const int toSlot = SlotTopOf(ctx.document, to.y);
    if (fromSlot == toSlot) {
        ctx.canvas.DrawLine(from, to, pen);
        return;
    }
    const double toInFromSlot = to.y - toSlot + fromSlot;
    const double fromInToSlot = from.y - fromSlot + toSlot;
    ctx.canvas.DrawLine(from, {from.x + kBreakPiece, (from.y + toInFromSlot) / 2.0}, pen);
    ctx.canvas.DrawLine({to.x - kBreakPiece, (to.y + fromInToSlot) / 2.0}, to, pen);
}

void DrawTie(DrawContext& ctx, const CanvasPen& pen, int x1, int y1, int x2, int y2, bool above) {
    const int a = x1 + (above ? 10 : 9);
    const int e = x2 - 2;
    const double w = a < e && y1 == y2 ? e - a : kOpenTieWidth;
    const double c = w / 5.0;
    // The heights of the six points relative to their note, below the heads and above them.
    const double dy[2][6] = {{2, 6, 7, 7, 6, 1}, {-3, -7, -8, -8, -7, -2}};
    const double* h = dy[above ? 1 : 0];
    const CanvasPoint points[] = {
        {static_cast<double>(a), y1 + h[0]}, {a + c, y1 + h[1]}, {a + 2.0 * w / 5.0, y1 + h[2]},
        {a + 3.0 * w / 5.0, y1 + h[3]},      {e - c, y2 + h[4]}, {static_cast<double>(e), y2 + h[5]},
    };
    for (std::size_t k = 1; k < std::size(points); ++k) {
        DrawSpanningLine(ctx, pen, points[k - 1], points[k]);
    }
}
