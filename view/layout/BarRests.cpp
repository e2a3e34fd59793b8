// Rests that fill a whole bar, centred in it.
#include "view/layout/BarRests.h"

#include "document/CVarnelDoc.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/MusicGlyphs.h"
#include "view/layout/NoteDrawing.h"

#include <algorithm>

namespace {

/// The whole rest's sign reaches from 1 to 7.8 after its point: its middle lies 4.4 after it.
constexpr double kWholeRestMiddle = 4.4;
/// A glyph's reference point lies this far above the line it stands on.
constexpr double kGlyphRise = 31.5;
constexpr int kUpperVoiceLine = 16;
constexpr int kLowerVoiceLine = 12;

} // namespace

bool IsWholeBarRest(const DrawContext& ctx, const ColumnElement& element) {
    const CVarnelDoc& doc = ctx.document;
    if (!element.rest || element.remainder || element.tripletMark != 0 ||
        ctx.barLineIndex >= doc.GetTaktstrichCount()) {
        return false;
    }
    const long long start = ctx.currentTime;
    const bool atBarStart =
        start == 0 || (ctx.barLineIndex > 0 && doc.GetTaktstrichTime(ctx.barLineIndex - 1) == start);
    return atBarStart && doc.GetTaktstrichTime(ctx.barLineIndex) == start + element.length;
}

void HoldWholeBarRest(DrawContext& ctx, int v, int colour, bool fermata) {
    HeldBarRest& held = ctx.barRests[static_cast<std::size_t>(v)];
    held = HeldBarRest{};
    held.held = true;
    held.voice = v;
    held.staffTop = ctx.systemY + (v >= 2 ? ctx.staffDistance : 0);
    held.colour = colour;
    held.fermata = fermata;
    held.barStart = ctx.barStartX;
    const ColumnEntry& other = ctx.columnEntry[static_cast<std::size_t>(v ^ 1)];
    if (other.line < ColumnEntry::kRestLine) {
        NoteBesideBarRest(ctx, v ^ 1, other.line);
    }
}

void NoteBesideBarRest(DrawContext& ctx, int v, int line) {
    HeldBarRest& held = ctx.barRests[static_cast<std::size_t>(v ^ 1)];
    if (!held.held) {
        return;
    }
    // The rest of the upper voice keeps above the highest note of the lower one, and the other way.
    const bool upperRest = held.voice % 2 == 0;
    held.otherExtreme = !held.otherNotes ? line
                        : upperRest      ? std::max(held.otherExtreme, line)
                                         : std::min(held.otherExtreme, line);
    held.otherNotes = true;
}

int WholeBarRestLine(const HeldBarRest& held) {
    const bool upper = held.voice % 2 == 0;
    if (!held.otherNotes) {
        return upper ? kUpperVoiceLine : kLowerVoiceLine;
    }
    // A head reaches one step above and below its line; the rest hangs one step below its line.
    if (upper) {
        const int clear = held.otherExtreme + 3;
        return std::max(kUpperVoiceLine, clear + (((clear % 2) + 2) % 2));
    }
    const int clear = held.otherExtreme - 2;
    return std::min(kLowerVoiceLine, clear - (((clear % 2) + 2) % 2));
}

void DrawHeldBarRests(DrawContext& ctx, double barEnd) {
    for (HeldBarRest& held : ctx.barRests) {
        if (!held.held) {
            continue;
        }
        held.held = false;
        if (ctx.drawSystem) {
            const double x = (held.barStart + barEnd) / 2.0 - kWholeRestMiddle;
            const int y = LineY(held.staffTop, WholeBarRestLine(held));
            const Argb colour = drawing::ElementColour(held.colour);
            ctx.canvas.DrawGlyph(MusicFontId::kLarge, glyph::kWholeRest, {x, y - kGlyphRise}, colour);
            if (held.fermata) {
                DrawFermata(ctx.canvas, held.voice, held.staffTop, x, y, colour);
            }
        }
    }
}
