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
void DrawTieArc(Canvas& canvas, const CanvasPen& pen, double from, double to, double y1, double y2, int side,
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

void DrawSpanningLine(DrawContext& ctx, const CanvasPen& pen, MarkPoint from, MarkPoint to) {
    from.at.y += 1.0;
    to.at.y += 1.0;
    if (from.system == to.system) {
        if (ctx.DrawsSystem(from.system)) {
            ctx.canvas.DrawLine(from.at, to.at, pen);
        }
        return;
    }
    const int fromSlot = SlotTopOf(ctx.document, from.at.y);
    const int toSlot = SlotTopOf(ctx.document, to.at.y);
    if (ctx.DrawsSystem(from.system)) {
        const double toInFromSlot = to.at.y - toSlot + fromSlot;
        ctx.canvas.DrawLine(from.at, {from.at.x + kBreakPiece, (from.at.y + toInFromSlot) / 2.0}, pen);
    }
    if (ctx.DrawsSystem(to.system)) {
        const double fromInToSlot = from.at.y - fromSlot + toSlot;
        ctx.canvas.DrawLine({to.at.x - kBreakPiece, (to.at.y + fromInToSlot) / 2.0}, to.at, pen);
    }
}

void DrawTie(DrawContext& ctx, const CanvasPen& pen, MarkPoint from, MarkPoint to, bool above) {
    const double a = from.at.x + kTieStart;
    const double e = to.at.x + kTieEnd;
    const int side = above ? -1 : 1;
    const bool sameSystem = from.system == to.system;
    const bool startDrawn = ctx.DrawsSystem(from.system);
    if (sameSystem && a < e) {
        if (startDrawn) {
            DrawTieArc(ctx.canvas, pen, a, e, from.at.y, to.at.y, side, kClosedTie);
        }
        return;
    }
    // Across a system break (or between notes without room): the tie runs out towards the end of the
    // first note's staff and comes in before the second note, each part within its own system.
    if (startDrawn) {
        const double pageX = from.at.x >= 0 ? std::floor(from.at.x / kPageWidth) * kPageWidth : from.at.x;
        const double runOut = std::min(a + kOpenTieLength, pageX + kStaffEnd - 2.0);
        DrawTieArc(ctx.canvas, pen, a, std::max(runOut, a + 4.0), from.at.y, from.at.y, side, kTieRunningOut);
    }
    if (!sameSystem && ctx.DrawsSystem(to.system)) {
        DrawTieArc(ctx.canvas, pen, e - kOpenTieLength / 2.0, e, to.at.y, to.at.y, side, kTieComingIn);
    }
}
