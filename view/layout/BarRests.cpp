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
constexpr int kMiddleLine = 14;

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

int WholeBarRestLine(const DrawContext& ctx, int v) {
    const ColumnEntry& other = ctx.columnEntry[static_cast<std::size_t>(v ^ 1)];
    const bool upper = v % 2 == 0;
    const bool otherNote = other.line < ColumnEntry::kRestLine;
    // The other voice's note keeps to its own half of the staff: the rest stays on its line.
    if (!otherNote || (upper ? other.line <= kMiddleLine : other.line >= kMiddleLine)) {
        return upper ? kUpperVoiceLine : kLowerVoiceLine;
    }
    return RestLine(ctx, v, glyph::kWholeRest);
}

void HoldWholeBarRest(DrawContext& ctx, int v, int line, int colour) {
    HeldBarRest& held = ctx.barRests[static_cast<std::size_t>(v)];
    held.held = true;
    held.y = LineY(ctx.systemY + (v >= 2 ? ctx.staffDistance : 0), line);
    held.colour = colour;
    held.barStart = ctx.barStartX;
}

void DrawHeldBarRests(DrawContext& ctx, double barEnd) {
    for (HeldBarRest& held : ctx.barRests) {
        if (!held.held) {
            continue;
        }
        held.held = false;
        if (ctx.drawSystem) {
            const double x = (held.barStart + barEnd) / 2.0 - kWholeRestMiddle;
            ctx.canvas.DrawGlyph(MusicFontId::kLarge, glyph::kWholeRest, {x, held.y - kGlyphRise},
                                 drawing::ElementColour(held.colour));
        }
    }
}
