// A voice's rest or note in a column, and the marks the note carries on.
#include "view/layout/NoteDrawing.h"

#include "document/CVarnelDoc.h"
#include "view/layout/BarRests.h"
#include "view/layout/BeamGroups.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/MusicGlyphs.h"
#include "view/layout/NoteConnections.h"
#include "view/layout/Parallels.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

/// The reference point a glyph is drawn from lies this far above the line it stands on.
constexpr double kGlyphRise = 31.5;
/// Ledger lines reach from 4 before a note to 12 after it.
constexpr double kLedgerBefore = 4.0;
constexpr double kLedgerAfter = 12.0;
/// More ledger lines than a staff line of a file (at most 127) needs never fit on a page.
constexpr int kMaxLedgerLines = 64;
constexpr double kDotSize = 3.0;
constexpr double kVoltaDotSize = 2.0;
constexpr int kLowestStaffLine = 10;
constexpr int kHighestStaffLine = 18;

bool StemsUp(int v) {
    return v % 2 == 0;
}

bool IsOdd(int line) {
    return line % 2 != 0;
}

/// The other voice of v's staff: 0 with 1, 2 with 3.
std::size_t OtherVoice(int v) {
    return static_cast<std::size_t>(v ^ 1);
}

void DrawRest(DrawContext& ctx, int x, int y, int code, bool dotted, Argb colour) {
    ctx.canvas.DrawGlyph(MusicFontId::kLarge, code, {static_cast<double>(x), y - kGlyphRise}, colour);
    if (dotted) {
        const bool longRest = code == glyph::kWholeRest || code == glyph::kHalfRest;
        ctx.canvas.FillCircle({x + (longRest ? 11.0 : 7.0), y + (longRest ? -4.0 : 2.0)}, kDotSize, colour);
    }
}

void DrawLedgerLines(DrawContext& ctx, int noteX, int line) {
    long long count = 0;
    double first = 0.0;
    double step = 0.0;
    if (line <= kLowestStaffLine - 2) {
        count = (kLowestStaffLine - 2 - static_cast<long long>(line)) / 2 + 1;
        first = ctx.staffTop + 30.0;
        step = 6.0;
    } else if (line >= kHighestStaffLine + 2) {
        count = (static_cast<long long>(line) - kHighestStaffLine - 2) / 2 + 1;
        first = ctx.staffTop - 6.0;
        step = -6.0;
    }
    count = std::min<long long>(count, kMaxLedgerLines);
    for (int k = 0; k < count; ++k) {
        const double y = first + step * k;
        ctx.canvas.DrawLine({noteX - kLedgerBefore, y}, {noteX + kLedgerAfter, y}, drawing::kThinPen);
    }
}

/// The room an accidental takes before its head: 9, 11 for a double sharp, 14 for a double flat.
int AccidentalRoom(int accidental) {
    switch (accidental) {
    case 2:
        return 11;
    case -2:
        return 14;
    default:
        return 9;
    }
}

/// The accidental's sign; 0 for none.
int AccidentalCode(int accidental) {
    switch (accidental) {
    case 1:
        return glyph::kSharp;
    case 2:
        return glyph::kDoubleSharp;
    case CNotePause::kNaturalSign:
        return glyph::kNatural;
    case -1:
        return glyph::kFlat;
    case -2:
        return glyph::kDoubleFlat;
    default:
        return 0;
    }
}

/// The written accidental before the head. A head moved beside the other voice's head keeps its
/// accidental before both heads, left of the other voice's accidental.
void DrawAccidental(DrawContext& ctx, int v, int noteX, int y, int accidental, Argb colour) {
    const int code = AccidentalCode(accidental);
    if (code == 0) {
        return;
    }
    int x = noteX - AccidentalRoom(accidental);
    if (noteX != ctx.x) {
        const int upper = ctx.columnEntry[OtherVoice(v)].accidental;
        x = ctx.x - AccidentalRoom(accidental) - (AccidentalCode(upper) != 0 ? AccidentalRoom(upper) : 0);
    }
    ctx.canvas.DrawGlyph(MusicFontId::kLarge, code, {static_cast<double>(x), y - kGlyphRise}, colour);
}

/// Where a dotted note's dot goes: after the head in the space of the note (above it for a note on a
/// line), and after the other voice's head when that stands beside this one; a moved head on a line
/// puts its dot in the space below, out of the way of the other voice's dot.
CanvasPoint DotPoint(const DrawContext& ctx, int v, const ColumnElement& element, int noteX, int y,
                     bool whole) {
    double x = noteX + (whole ? 11.0 : 10.0);
    const bool onLine = !IsOdd(element.line);
    double dy = onLine ? -3.5 : -0.5;
    if (StemsUp(v)) {
        const int besideX = NoteX(ctx, v + 1);
        if (besideX != ctx.x) {
            x = besideX + 10.0;
        }
    } else if (noteX != ctx.x && onLine) {
        dy = 2.5;
    }
    return {x, y + dy};
}

/// The volta's corner line and its number "1." or "2." above the system.
void DrawVolta(DrawContext& ctx, int v, const ColumnElement& element, int noteX, int y, const int* fermataAt,
               Argb colour) {
    const bool sopranoTriplet = v == 0 && element.tripletMark != 0;
    int u = std::min(sopranoTriplet ? y - 40 : y - 22, ctx.systemY - 7);
    if (fermataAt != nullptr) {
        u = std::min(u, *fermataAt - 10);
    }
    const double left = noteX - 4.0;
    const double top = u - 14.0;
    ctx.canvas.DrawLine({left, static_cast<double>(u)}, {left, top}, drawing::kThinPen);
    ctx.canvas.DrawLine({left, top}, {left + 35.0, top}, drawing::kThinPen);
    ctx.canvas.DrawText(TextFontId::kVolta, std::to_string(element.volta), {noteX - 2.0, u - 13.2},
                        TextAlign::kLeft, colour);
    ctx.canvas.FillCircle({noteX + (element.volta == 1 ? 10.0 : 11.0), u - 3.0}, kVoltaDotSize, colour);
}

void DrawNote(DrawContext& ctx, int v, const ColumnElement& element, int noteX, int y, NoteGlyph sign) {
    const Argb colour = drawing::ElementColour(element.colour);
    const bool whole = sign.code == glyph::kWholeNote;
    DrawLedgerLines(ctx, noteX, element.line);
    DrawAccidental(ctx, v, noteX, y, element.accidental, colour);
    if (sign.dotted) {
        ctx.canvas.FillCircle(DotPoint(ctx, v, element, noteX, y, whole), kDotSize, drawing::kBlack);
    }
    const int code = whole || StemsUp(v) ? sign.code : sign.code + 1;
    ctx.canvas.DrawGlyph(MusicFontId::kLarge, code, {noteX - (whole ? 4.85 : 2.85), y - kGlyphRise}, colour);
    int fermataAt = 0;
    if (element.fermata) {
        fermataAt = DrawFermata(ctx.canvas, v, ctx.staffTop, noteX, y, colour);
    }
    if (element.volta == 1 || element.volta == 2) {
        DrawVolta(ctx, v, element, noteX, y, element.fermata ? &fermataAt : nullptr, colour);
    }
}

/// The note's annotation as a tooltip over its head, also for systems that are not drawn, while the
/// document's note annotations are not registered yet.
void RegisterNoteTooltip(DrawContext& ctx, int v, const ColumnElement& element, int noteX, int y) {
    if (ctx.tooltips == nullptr || element.remainder || ctx.document.IsNoteAnnotationDrawn()) {
        return;
    }
    const std::string text = ctx.document.GetNoteAnnotation(v, element.index);
    if (!text.empty()) {
        ctx.tooltips->AddNoteTool(v + 4 * element.index + 1, {noteX - 4, y - 11, noteX + 12, y + 1}, text);
    }
}

bool DrawRestElement(DrawContext& ctx, int v, const ColumnElement& element, NoteGlyph sign) {
    if (IsWholeBarRest(ctx, element)) {
        // Drawn in the middle of its bar when the bar's end is reached.
        HoldWholeBarRest(ctx, v, element.colour, element.fermata);
        const int line = WholeBarRestLine(ctx.barRests[static_cast<std::size_t>(v)]);
        const int y = LineY(ctx.staffTop, line);
        TripletStep(ctx, v, element.tripletMark, ctx.x, y, element.colour);
        RecordParallelsNote(ctx, v, CNotePause::kRest, ctx.x, y, line);
        return true;
    }
    const int code = RestGlyphForNote(sign.code);
    const int line = RestLine(ctx, v, code);
    const int y = LineY(ctx.staffTop, line);
    if (ctx.drawSystem) {
        const Argb colour = drawing::ElementColour(element.colour);
        DrawRest(ctx, ctx.x, y, code, sign.dotted, colour);
        if (element.fermata) {
            DrawFermata(ctx.canvas, v, ctx.staffTop, ctx.x, y, colour);
        }
    }
    TripletStep(ctx, v, element.tripletMark, ctx.x, y, element.colour);
    RecordParallelsNote(ctx, v, CNotePause::kRest, ctx.x, y, line);
    return true;
}

} // namespace

int DrawFermata(Canvas& canvas, int v, int staffTop, double x, int y, Argb colour) {
    const bool above = StemsUp(v);
    const int p = above ? std::min(y - 25, staffTop - 3) : std::max(y + 25, staffTop + 33);
    canvas.DrawGlyph(MusicFontId::kLarge, above ? glyph::kFermataAbove : glyph::kFermataBelow,
                     {x - 4.0, p - kGlyphRise}, colour);
    return p;
}

int LineY(int staffTop, int line) {
    // Wide arithmetic: a damaged score may hold any line.
    const long long y = static_cast<long long>(staffTop) - 3LL * line + 54;
    return static_cast<int>(std::clamp(y, -1000000000LL, 1000000000LL));
}

int RestLine(const DrawContext& ctx, int v, int restCode) {
    const ColumnEntry& other = ctx.columnEntry[OtherVoice(v)];
    const bool otherNote = other.line < ColumnEntry::kRestLine;
    const int u = other.line;
    int q = 0;
    if (StemsUp(v)) {
        if (otherNote) {
            q = u <= 18 ? std::max(u + 6, 14) : std::min(u - 7, 14);
        } else {
            q = restCode == glyph::kQuarterRest || restCode == glyph::kSixteenthRest ? 18 : 16;
        }
    } else if (otherNote) {
        q = u >= 10 ? std::min(u - 5, 14) : std::max(u + 8, 14);
    } else {
        q = 10;
    }
    return q - ((q % 2) + 2) % 2;
}

int BesideRoom(const DrawContext& ctx) {
    int room = 0;
    for (const int v : {1, 3}) {
        const ColumnEntry& lower = ctx.columnEntry[static_cast<std::size_t>(v)];
        const ColumnEntry& upper = ctx.columnEntry[OtherVoice(v)];
        if (NoteX(ctx, v) != ctx.x && AccidentalCode(lower.accidental) != 0 &&
            AccidentalCode(upper.accidental) != 0) {
            room = std::max(room, AccidentalRoom(upper.accidental));
        }
    }
    return room;
}

int NoteX(const DrawContext& ctx, int v) {
    if (StemsUp(v)) {
        return ctx.x;
    }
    const ColumnEntry& mine = ctx.columnEntry[static_cast<std::size_t>(v)];
    const ColumnEntry& upper = ctx.columnEntry[OtherVoice(v)];
    if (mine.line >= ColumnEntry::kRestLine || upper.line >= ColumnEntry::kRestLine) {
        return ctx.x;
    }
    const bool stepApart = std::abs(mine.line - upper.line) == 1;
    const bool sameLineDiffering =
        mine.line == upper.line && (mine.length != upper.length || mine.colour != upper.colour);
    if (!stepApart && !sameLineDiffering) {
        return ctx.x;
    }
    return ctx.x + (upper.length % 3 != 0 ? 7 : 12);
}

bool DrawColumnElement(DrawContext& ctx, int v, const ColumnElement& element) {
    ctx.staffTop = ctx.systemY + (v >= 2 ? ctx.staffDistance : 0);
    const int written = element.tripletMark != 0 ? element.length * 3 / 2 : element.length;
    NoteGlyph sign = NoteGlyphForLength(written);
    if (element.rest) {
        return DrawRestElement(ctx, v, element, sign);
    }
    const auto s = static_cast<std::size_t>(v);
    const int noteX = NoteX(ctx, v);
    const int y = LineY(ctx.staffTop, element.line);
    if (written <= kLongestBeamedLength && (element.beam || !ctx.beamGroups[s].empty())) {
        // Its flags become beams.
        sign.code = glyph::kQuarterNote;
    }
    if (ctx.drawSystem) {
        DrawNote(ctx, v, element, noteX, y, sign);
    }
    RegisterNoteTooltip(ctx, v, element, noteX, y);
    NoteBesideBarRest(ctx, v, element.line);
    AddToBeamGroup(ctx, v, {noteX, y, written == 3 ? 2 : 1, element.colour, ctx.systemIndex}, element.beam,
                   written);
    TieStep(ctx, v, noteX, y, element.tie);
    TripletStep(ctx, v, element.tripletMark, noteX, y, element.colour);
    CrossingStep(ctx, v, sign.code == glyph::kWholeNote, noteX, y);
    if (element.remainder) {
        return false;
    }
    RecordParallelsNote(ctx, v, ctx.document.GetNotePitch(v, element.index), noteX, y, element.line);
    return true;
}
