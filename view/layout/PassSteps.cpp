// The layout of a system start, of a column and of a bar line: every advance of x and every record.
#include "view/layout/PassSteps.h"

#include "document/BarNumbers.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "model/score/NotePieces.h"
#include "view/layout/BarLineShapes.h"
#include "view/layout/BarRests.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/NoteDrawing.h"
#include "view/layout/Parallels.h"
#include "view/layout/SymbolRow.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kVoices = CVarnelDoc::kVoiceCount;
/// Column width when no note or rest starts in the column (a symbol after the last note).
constexpr int kEmptyColumnWidth = 28;
constexpr int kPlaceholderColumnWidth = 4;
/// A shown place-holder: a small pale red bar.
constexpr Argb kPlaceholderColour = 0xC0FF8080u;
/// A bar line advances x by this much after stepping back one unit.
constexpr int kBarLineAdvance = 13;
/// A bar line this close to the right limit goes to the staff's end and fills its system.
constexpr int kBarLineSnap = 11;

/// True when voice v takes part in the current column.
bool StartsNow(const DrawContext& ctx, int v) {
    return ctx.nextOnset[static_cast<std::size_t>(v)] == ctx.currentTime &&
           ctx.elementIndex[static_cast<std::size_t>(v)] < ctx.document.GetNotePauseCount(v);
}

/// True when the bar line at the bar-line index is the last one and every element has been placed.
bool ClosesScore(const DrawContext& ctx) {
    if (ctx.barLineIndex + 1 != ctx.document.GetTaktstrichCount()) {
        return false;
    }
    for (int v = 0; v < kVoices; ++v) {
        if (ctx.elementIndex[static_cast<std::size_t>(v)] < ctx.document.GetNotePauseCount(v)) {
            return false;
        }
    }
    return true;
}

void RecordElement(DrawContext& ctx, int v) {
    ctx.document.SetNoteLayout(v, ctx.elementIndex[static_cast<std::size_t>(v)], ctx.systemIndex,
                               ctx.x - ctx.pageX);
}

/// The extra width of a bar line's type beyond a plain one.
int BarLineExtraWidth(int type) {
    switch (type) {
    case CTaktstrich::kFinal:
        return 1;
    case CTaktstrich::kRepeatBegin:
    case CTaktstrich::kRepeatEnd:
        return 2;
    case CTaktstrich::kRepeatEndBegin:
        return 4;
    default:
        return 0;
    }
}

/// Splits element `element` of voice v at the next bar line when it crosses it: the first part's
/// length is returned and the rest becomes the voice's pending remainder, the last piece, which keeps
/// the element's own tie and its fermata (MarkNotePiece). Rests and triplet members are never split.
int SplitAtBarLine(DrawContext& ctx, int v, const CNotePause& element) {
    CVarnelDoc& doc = ctx.document;
    if (element.IsRest() || element.IsTriplet() || ctx.barLineIndex >= doc.GetTaktstrichCount()) {
        return element.length;
    }
    const long long barTime = doc.GetTaktstrichTime(ctx.barLineIndex);
    const long long start = ctx.currentTime;
    if (start >= barTime || start + element.length <= barTime) {
        return element.length;
    }
    const int first = CVarnelDoc::SnapToBarDivision(element.length, static_cast<int>(barTime - start));
    if (first <= 0 || first >= element.length) {
        return element.length;
    }
    CNotePause last(element);
    last.length = element.length - first;
    MarkNotePiece(element, last, false, true);
    PendingRemainder& rest = ctx.remainder[static_cast<std::size_t>(v)];
    rest.pending = true;
    rest.line = element.line;
    rest.accidental = element.accidental;
    rest.length = last.length;
    rest.x = ctx.x;
    rest.y = LineY(ctx.systemY + (v >= 2 ? ctx.staffDistance : 0), element.line);
    rest.colour = element.colour;
    rest.tie = last.tie != 0;
    rest.fermata = last.fermata != 0;
    return first;
}

/// What one voice contributes to a column.
struct VoiceStep {
    int drawnLength = 0;  ///< the length drawn in this column (0: nothing sounding)
    bool newNote = false; ///< a new note or rest, for the parallels marks
};

/// The remainder of a note split at the previous bar line, as the column draws it.
ColumnElement RemainderElement(const DrawContext& ctx, int v) {
    const PendingRemainder& rest = ctx.remainder[static_cast<std::size_t>(v)];
    ColumnElement drawn;
    drawn.index = ctx.elementIndex[static_cast<std::size_t>(v)];
    drawn.remainder = true;
    drawn.line = rest.line;
    drawn.length = rest.length;
    drawn.colour = rest.colour;
    drawn.tie = rest.tie;
    drawn.fermata = rest.fermata;
    return drawn;
}

/// Element `index` of a voice as the column draws it, `length` being the part drawn here: the whole
/// element, or its first piece when it is split (tied on, its fermata left to the last piece).
ColumnElement ElementAsDrawn(const CNotePause& element, int index, int length, bool split) {
    CNotePause piece(element);
    piece.length = length;
    MarkNotePiece(element, piece, true, !split);
    ColumnElement drawn;
    drawn.index = index;
    drawn.rest = piece.IsRest();
    drawn.line = piece.line;
    drawn.accidental = piece.accidental;
    drawn.length = length;
    drawn.tripletMark = piece.triplet;
    drawn.fermata = piece.fermata != 0;
    drawn.volta = piece.volta;
    drawn.colour = piece.colour;
    drawn.beam = piece.beam != 0;
    drawn.tie = piece.tie != 0;
    return drawn;
}

/// Places and draws voice v's part of the column: its pending remainder, or its element (split when
/// due).
VoiceStep PlaceVoice(DrawContext& ctx, int v) {
    const auto s = static_cast<std::size_t>(v);
    VoiceStep step;
    PendingRemainder& rest = ctx.remainder[s];
    if (rest.pending) {
        step.drawnLength = rest.length;
        if (ctx.producesOutput) {
            DrawColumnElement(ctx, v, RemainderElement(ctx, v));
        }
        rest.pending = false;
        ++ctx.elementIndex[s];
        ctx.nextOnset[s] += step.drawnLength;
        return step;
    }
    const int index = ctx.elementIndex[s];
    const CNotePause& element = std::as_const(ctx.document).GetNotePause(v, index);
    RecordElement(ctx, v);
    if (element.length <= 0) {
        if (!element.IsPlaceholder()) {
            ctx.emptyElement = true;
        }
        ++ctx.elementIndex[s];
        return step;
    }
    const int drawn = SplitAtBarLine(ctx, v, element);
    // A triplet member takes the room of its written value.
    step.drawnLength = element.IsTriplet() ? drawn * 3 / 2 : drawn;
    step.newNote =
        ctx.producesOutput && DrawColumnElement(ctx, v, ElementAsDrawn(element, index, drawn, rest.pending));
    ctx.nextOnset[s] += drawn;
    if (!rest.pending) {
        ++ctx.elementIndex[s];
    }
    return step;
}

/// The mark of a place-holder of voice v at the column's x: on screen, when place-holders are shown.
void DrawPlaceholderMark(DrawContext& ctx, int v) {
    if (!ctx.drawSystem || ctx.printing || !ctx.settings.placeholdersVisible) {
        return;
    }
    const int top = ctx.systemY + (v % 2 == 0 ? 2 : 21) + (v >= 2 ? ctx.staffDistance : 0);
    ctx.canvas.FillRect({ctx.x - 2.0, static_cast<double>(top), 3.0, 8.0}, kPlaceholderColour);
}

} // namespace

int ColumnWidthForLength(int length) {
    switch (length) {
    case 72:
    case 48:
        return 34;
    case 36:
    case 24:
        return 31;
    case 18:
    case 12:
        return 28;
    case 9:
    case 6:
        return 25;
    case 3:
        return 24;
    default:
        return 0;
    }
}

bool ReadColumn(DrawContext& ctx) {
    bool placeholder = false;
    bool anyAccidental = false;
    bool doubleFlat = false;
    for (int v = 0; v < kVoices; ++v) {
        const auto s = static_cast<std::size_t>(v);
        ColumnEntry& entry = ctx.columnEntry[s];
        entry = ColumnEntry{};
        if (!StartsNow(ctx, v)) {
            continue;
        }
        const PendingRemainder& rest = ctx.remainder[s];
        const CNotePause& element = std::as_const(ctx.document).GetNotePause(v, ctx.elementIndex[s]);
        const int accidental = rest.pending ? rest.accidental : element.accidental;
        const int length = rest.pending ? rest.length : element.length;
        anyAccidental = anyAccidental || accidental != 0;
        doubleFlat = doubleFlat || accidental == -2;
        if (length > 0) {
            if (rest.pending) {
                entry.line = rest.line;
                entry.colour = rest.colour;
            } else {
                entry.line = element.IsRest() ? ColumnEntry::kRestLine : element.line;
                entry.colour = element.colour;
            }
            entry.length = length & 0xFF;
            entry.accidental = rest.pending ? 0 : accidental;
        } else if (!rest.pending && element.IsPlaceholder()) {
            placeholder = true;
        }
    }
    ctx.accidentalClass = doubleFlat ? 2 : (anyAccidental ? 1 : 0);
    return placeholder;
}

void DrawPlaceholderColumn(DrawContext& ctx) {
    for (int v = 0; v < kVoices; ++v) {
        const auto s = static_cast<std::size_t>(v);
        if (!StartsNow(ctx, v) || ctx.remainder[s].pending) {
            continue;
        }
        const CNotePause& element = std::as_const(ctx.document).GetNotePause(v, ctx.elementIndex[s]);
        if (element.length == 0 && element.IsPlaceholder()) {
            DrawPlaceholderMark(ctx, v);
            RecordElement(ctx, v);
            ++ctx.elementIndex[s];
        }
    }
    ctx.x += kPlaceholderColumnWidth;
}

/// What the symbol row decides about a column before it is drawn: whether a note or rest starts in
/// it, and whether it may place a symbol (it starts an element other than a remainder, or holds
/// nothing at all).
struct SymbolColumn {
    bool noteOrRestStarts = false;
    bool mayPlace = true;
};

SymbolColumn ReadSymbolColumn(const DrawContext& ctx) {
    SymbolColumn column;
    bool elementStarts = false;
    bool holdsNothing = true;
    for (int v = 0; v < kVoices; ++v) {
        const auto s = static_cast<std::size_t>(v);
        if (!StartsNow(ctx, v)) {
            continue;
        }
        holdsNothing = false;
        if (!ctx.remainder[s].pending) {
            elementStarts = true;
            column.noteOrRestStarts =
                column.noteOrRestStarts ||
                std::as_const(ctx.document).GetNotePause(v, ctx.elementIndex[s]).length > 0;
        }
    }
    column.mayPlace = elementStarts || holdsNothing;
    return column;
}

void DrawColumn(DrawContext& ctx) {
    ctx.x += 7 * ctx.accidentalClass + BesideRoom(ctx);
    // The column moves right until its symbols keep clear of what stands before them on their rows.
    const SymbolColumn symbols = ReadSymbolColumn(ctx);
    ctx.x = std::max(ctx.x, static_cast<int>(std::ceil(
                                ColumnSymbolsStart(ctx, symbols.noteOrRestStarts, symbols.mayPlace))));
    int shortest = INT_MAX;
    std::array<bool, kVoices> newNote{};
    for (int v = 0; v < kVoices; ++v) {
        if (!StartsNow(ctx, v)) {
            continue;
        }
        const VoiceStep step = PlaceVoice(ctx, v);
        newNote[static_cast<std::size_t>(v)] = step.newNote;
        if (step.drawnLength > 0) {
            shortest = std::min(shortest, step.drawnLength);
        }
    }
    if (ctx.producesOutput) {
        DrawParallels(ctx, newNote);
    }
    const int width = shortest == INT_MAX ? kEmptyColumnWidth : ColumnWidthForLength(shortest);
    const int symbolWidth = PlaceColumnSymbols(ctx, symbols.noteOrRestStarts, symbols.mayPlace);
    ctx.x += std::max(width, symbolWidth);
}

bool DrawBarLines(DrawContext& ctx, int dueTime) {
    CVarnelDoc& doc = ctx.document;
    if (ctx.barLineIndex >= doc.GetTaktstrichCount() ||
        static_cast<long long>(doc.GetTaktstrichTime(ctx.barLineIndex)) > dueTime) {
        return false;
    }
    const int time = static_cast<int>(doc.GetTaktstrichTime(ctx.barLineIndex));
    // Only a full bar counts: a pick-up or shortened bar keeps the number.
    if (BarNumbers::Raises(time, ctx.lastCountedBarTime, doc.GetBarLength48())) {
        ++ctx.barNumber;
        ctx.lastCountedBarTime = time;
    }
    const bool endsSystem = ctx.x + kBarLineSnap >= ctx.rightLimit;
    ctx.x -= 1;
    const int c = endsSystem ? ctx.pageX + ScoreLayouter::kLineWidthLimit : ctx.x;
    const CTaktstrich& barLine = std::as_const(doc).GetTaktstrich(ctx.barLineIndex);
    DrawHeldBarRests(ctx, c);
    if (ctx.drawSystem) {
        DrawBarLineShape(ctx, barLine.type, c);
        if (!endsSystem && !barLine.label.empty()) {
            ctx.canvas.DrawText(TextFontId::kLabel, barLine.label,
                                {static_cast<double>(std::min(c, ctx.rightLimit - 50)), ctx.systemY - 39.0},
                                TextAlign::kLeft, drawing::kBlack);
        }
    }
    if (ClosesScore(ctx)) {
        ctx.scoreClosed = true;
        // The staves end with the score.
        ctx.staffEnd = std::min(static_cast<double>(ctx.pageX + ScoreLayouter::kLineWidthLimit),
                                c + BarLineShapeRight(barLine.type));
    }
    doc.SetTaktstrichLayout(ctx.barLineIndex, ctx.systemIndex, c - ctx.pageX);
    ctx.x += kBarLineAdvance + BarLineExtraWidth(barLine.type);
    ctx.barStartX = endsSystem ? ctx.x : c;
    ++ctx.barLineIndex;
    return true;
}
