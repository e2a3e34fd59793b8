// Lines between two score positions that may lie on different systems: the system slot of a
// position, lines across a system break, and ties.
#pragma once

#include "model/drawing/Canvas.h"

class CVarnelDoc;
struct DrawContext;

/// The top of the system slot a y position lies in: its page row's y, plus system distance + staff
/// distance in the page's second slot, which begins (system distance + staff distance) / 2 + staff
/// distance / 2 + 122 below the row's top (integer divisions; 317 with the default distances).
/// Positions taken relative to their slot top compare across systems.
int GetSystemSlotTop(const CVarnelDoc& doc, int y);

/// A point of a mark that joins notes, with the system of the note it belongs to.
struct MarkPoint {
    CanvasPoint at;
    int system = 0;
};

/// A line between two score positions, both first moved 1 unit down. On one system it is straight;
/// across a system break it is two 8-unit pieces, each on its own system: from the start towards the
/// midpoint between it and the end carried into the start's slot, and from the midpoint between the
/// end and the start carried into the end's slot to the end. Carrying adds or takes off system
/// distance + staff distance. Each piece is drawn when its system is (DrawContext::DrawsSystem).
void DrawSpanningLine(DrawContext& ctx, const CanvasPen& pen, MarkPoint from, MarkPoint to);

/// A tie from the note at `from` to the note at `to`, above the heads or below them, an arc of five
/// lines from the right half of the first head to the left half of the second. A tie whose second
/// note stands on another system is drawn in two parts, each within its system and drawn when that
/// system is: one from the first head towards the end of its staff, one coming in to the second head.
void DrawTie(DrawContext& ctx, const CanvasPen& pen, MarkPoint from, MarkPoint to, bool above);
