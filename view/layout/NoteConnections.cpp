// Ties, triplet brackets and crossing lines during the column steps.
#include "view/layout/NoteConnections.h"

#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/MusicGlyphs.h"
#include "view/layout/SpanningLines.h"

#include <algorithm>

namespace {

/// The bracket lies this far from the triplet's extreme height: below the notes, and above them.
constexpr int kBracketBelow = 25;
constexpr int kBracketAbove = -29;
/// Hooks at the bracket's ends, towards the notes.
constexpr double kHookLength = 5.0;

/// The bracket with its numeral and hooks; the numeral, the left hook and the bracket's start belong
/// to the first note's system, the right hook and the bracket's end to the last note's, and each
/// part is drawn when its system is.
void DrawTripletBracket(DrawContext& ctx, int v, const TripletState& triplet, int x, int slotTop,
                        int colour) {
    const bool below = v % 2 == 1;
    const double left = triplet.firstX - 2.0;
    const double right = x + 12.0;
    const double numeralX = triplet.firstSystem == ctx.systemIndex ? (left + right) / 2.0 - 5.0 : left + 10.0;
    const int shift = below ? kBracketBelow : kBracketAbove;
    const double yLeft = triplet.firstSlotTop + triplet.extreme + shift;
    const double yRight = slotTop + triplet.extreme + shift;
    const Argb brush = drawing::ElementColour(colour);
    const CanvasPen hookPen{brush, 1.0};
    const double hook = below ? -kHookLength : kHookLength;
    if (ctx.DrawsSystem(triplet.firstSystem)) {
        ctx.canvas.DrawGlyph(MusicFontId::kLarge, glyph::kTripletNumeral,
                             {numeralX - 2.0, yLeft + (below ? 8.0 : -5.0) - 31.5}, brush);
    }
    DrawSpanningLine(ctx, drawing::kThinPen, {{left, yLeft}, triplet.firstSystem},
                     {{right, yRight}, ctx.systemIndex});
    if (ctx.DrawsSystem(triplet.firstSystem)) {
        ctx.canvas.DrawLine({left, yLeft + 1.0}, {left, yLeft + 1.0 + hook}, hookPen);
    }
    if (ctx.DrawsSystem(ctx.systemIndex)) {
        ctx.canvas.DrawLine({right, yRight + 1.0}, {right, yRight + 1.0 + hook}, hookPen);
    }
}

} // namespace

void TieStep(DrawContext& ctx, int v, int x, int y, bool tiedOn) {
    TieStart& tie = ctx.ties[static_cast<std::size_t>(v)];
    if (tie.open) {
        // On the side of the heads away from the stems.
        DrawTie(ctx, drawing::kThinPen,
                {{static_cast<double>(tie.x), static_cast<double>(tie.y)}, tie.system},
                {{static_cast<double>(x), static_cast<double>(y)}, ctx.systemIndex}, v % 2 == 1);
        tie.open = false;
    }
    if (tiedOn) {
        tie = {true, x, y, ctx.systemIndex};
    }
}

void TripletStep(DrawContext& ctx, int v, int tripletMark, int x, int y, int colour) {
    if (tripletMark == 0) {
        return;
    }
    TripletState& triplet = ctx.triplet[static_cast<std::size_t>(v)];
    const int slotTop = GetSystemSlotTop(ctx.document, ctx.staffTop);
    const int height = y - GetSystemSlotTop(ctx.document, y);
    if (tripletMark == 1 || !triplet.open) {
        triplet = {true, x, ctx.systemIndex, slotTop, height};
    } else {
        triplet.extreme = v % 2 == 1 ? std::max(triplet.extreme, height) : std::min(triplet.extreme, height);
    }
    if (tripletMark != 3) {
        return;
    }
    DrawTripletBracket(ctx, v, triplet, x, slotTop, colour);
    triplet.open = false;
}

void CrossingStep(DrawContext& ctx, int v, bool wholeNote, int x, int y) {
    const auto s = static_cast<std::size_t>(v);
    bool crossed = false;
    if (wholeNote || ctx.crossing[s]) {
        const ColumnEntry& mine = ctx.columnEntry[s];
        const ColumnEntry& other = ctx.columnEntry[s ^ 1u];
        if (mine.line < ColumnEntry::kRestLine && other.line < ColumnEntry::kRestLine) {
            crossed = v % 2 == 0 ? mine.line < other.line : mine.line > other.line;
        }
    }
    PreviousNote& previous = ctx.previousNote[s];
    if ((crossed || ctx.crossing[s]) && previous.known) {
        DrawSpanningLine(ctx, drawing::kThinPen,
                         {{previous.x + 7.0, static_cast<double>(previous.y)}, previous.system},
                         {{x - 4.0, static_cast<double>(y)}, ctx.systemIndex});
    }
    ctx.crossing[s] = crossed;
    previous = {true, x, y, ctx.systemIndex};
}
