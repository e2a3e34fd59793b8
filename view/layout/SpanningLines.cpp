// Lines across system breaks, and ties.
#include "view/layout/SpanningLines.h"

#include "document/CVarnelDoc.h"
#include "view/layout/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

/// A line starts this far into a system break on either side.
constexpr double kBreakPiece = 8.0;
/// A tie starts over the right half of its first head and ends over the left half of the second
/// (heads are about 8 wide from their note's x).
constexpr double kTieStart = 6.0;
constexpr double kTieEnd = 3.0;
/// A tie across a system break runs at most this far before the staff's end.
constexpr double kOpenTieLength = 24.0;
constexpr int kPageWidth = 529;
constexpr int kStaffEnd = 496;

/// The depth of a tie at six points along it, away from the heads (which reach 3 from their line):
/// a whole tie, the first part of one cut by a system break and its second part.
constexpr double kClosedTie[6] = {4, 6.5, 7.5, 7.5, 6.5, 4};
constexpr double kTieRunningOut[6] = {4, 6.5, 7.5, 7.5, 7.5, 7.5};
constexpr double kTieComingIn[6] = {7.5, 7.5, 7.5, 7.5, 6.5, 4};

/// A tie's arc from x `from` at height y1 to `to` at y2, on `side` (-1 above the heads, 1 below).
void DrawTieArc(Canvas& canvas, const CanvasPen& pen, double from, double to, int y1, int y2, int side,
                const double (&depth)[6]) {
    CanvasPoint previous{};
    for (int k = 0; k < 6; ++k) {
        const double t = k / 5.0;
        const CanvasPoint p{from + (to - from) * t, y1 + (y2 - y1) * t + side * depth[k]};
        if (k > 0) {
            canvas.DrawLine(previous, p, pen);
        }
        previous = p;
    }
}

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
    const double a = x1 + kTieStart;
    const double e = x2 + kTieEnd;
    const int side = above ? -1 : 1;
    const bool sameSystem = GetSystemSlotTop(ctx.document, y1) == GetSystemSlotTop(ctx.document, y2);
    if (sameSystem && a < e) {
        DrawTieArc(ctx.canvas, pen, a, e, y1, y2, side, kClosedTie);
        return;
    }
    // Across a system break (or between notes without room): the tie runs out towards the end of the
    // first note's staff and comes in before the second note, each part within its own system.
    const int pageX = x1 >= 0 ? x1 / kPageWidth * kPageWidth : x1;
    const double runOut = std::min(a + kOpenTieLength, pageX + kStaffEnd - 2.0);
    DrawTieArc(ctx.canvas, pen, a, std::max(runOut, a + 4.0), y1, y1, side, kTieRunningOut);
    if (!sameSystem) {
        DrawTieArc(ctx.canvas, pen, e - kOpenTieLength / 2.0, e, y2, y2, side, kTieComingIn);
    }
}
