// The layout of a system start, of a column and of a bar line: every advance of x and every record.
#include "view/layout/PassSteps.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "view/layout/DrawContext.h"
#include "view/layout/SymbolRow.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kVoices = CVarnelDoc::kVoiceCount;
/// Column width when no note or rest starts in the column (a symbol after the last note).
constexpr int kEmptyColumnWidth = 28;
constexpr int kPlaceholderColumnWidth = 4;
/// A bar line advances x by this much after stepping back one unit.
constexpr int kBarLineAdvance = 13;
/// A bar line this close to the right limit goes to the staff's end and fills its system.
constexpr int kBarLineSnap = 11;

/// True when voice v takes part in the current column.
bool StartsNow(const DrawContext& ctx, int v) {
    return ctx.nextOnset[static_cast<std::size_t>(v)] == ctx.currentTime &&
           ctx.elementIndex[static_cast<std::size_t>(v)] < ctx.document.GetNotePauseCount(v);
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
/// length is returned and the rest becomes the voice's pending remainder. Rests and triplet members
/// are never split.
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
    PendingRemainder& rest = ctx.remainder[static_cast<std::size_t>(v)];
    rest.pending = true;
    rest.line = element.line;
    rest.accidental = element.accidental;
    rest.length = element.length - first;
    rest.x = ctx.x;
    rest.y = 0.0;
    rest.colour = element.colour;
    rest.tie = element.tie != 0;
    return first;
}

/// What one voice contributes to a column.
struct VoiceStep {
    int drawnLength = 0; ///< the length drawn in this column (0: nothing sounding)
    bool fromRemainder = false;
    bool startsElement = false; ///< an element of the voice (not a remainder) starts here
};

/// Places voice v's part of the column: its pending remainder, or its element (split when due).
VoiceStep PlaceVoice(DrawContext& ctx, int v) {
    const auto s = static_cast<std::size_t>(v);
    VoiceStep step;
    PendingRemainder& rest = ctx.remainder[s];
    if (rest.pending) {
        step.fromRemainder = true;
        step.drawnLength = rest.length;
        rest.pending = false;
        ++ctx.elementIndex[s];
        ctx.nextOnset[s] += step.drawnLength;
        return step;
    }
    const CNotePause& element = ctx.document.GetNotePause(v, ctx.elementIndex[s]);
    step.startsElement = true;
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
    ctx.nextOnset[s] += drawn;
    if (!rest.pending) {
        ++ctx.elementIndex[s];
    }
    return step;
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

void DrawSystemStart(DrawContext& ctx, const std::string& label) {
    (void)label; // shown above the system by the drawing of the system start
    const CVarnelDoc& doc = ctx.document;
    ctx.systemY = ctx.pageRowY + (ctx.systemIndex % 2) * (ctx.systemDistance + ctx.staffDistance) + 110;
    ctx.staffTop = ctx.systemY;
    ctx.x = ctx.pageX + 52 + 8 * std::min(std::abs(doc.GetKeyAccidentals()), 7);
    if (ctx.systemIndex == 0) {
        int numerator = 0;
        int denominator = 0;
        doc.GetTaktart(numerator, denominator);
        if (numerator != 0) {
            ctx.x += 1;
            if (numerator != -1 && numerator != -2 && (numerator > 9 || denominator > 9)) {
                ctx.x += 4;
            }
            ctx.x += 9;
        }
    }
    ctx.x += 11;
    ctx.systemStartX = ctx.x;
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
        const CNotePause& element = ctx.document.GetNotePause(v, ctx.elementIndex[s]);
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
        const CNotePause& element = ctx.document.GetNotePause(v, ctx.elementIndex[s]);
        if (element.length == 0 && element.IsPlaceholder()) {
            RecordElement(ctx, v);
            ++ctx.elementIndex[s];
        }
    }
    ctx.x += kPlaceholderColumnWidth;
}

void DrawColumn(DrawContext& ctx) {
    ctx.x += 7 * ctx.accidentalClass;
    int shortest = INT_MAX;
    bool noteOrRestStarts = false;
    bool elementStarts = false;
    bool holdsNothing = true;
    for (int v = 0; v < kVoices; ++v) {
        if (!StartsNow(ctx, v)) {
            continue;
        }
        holdsNothing = false;
        const VoiceStep step = PlaceVoice(ctx, v);
        elementStarts = elementStarts || step.startsElement;
        if (step.drawnLength > 0) {
            shortest = std::min(shortest, step.drawnLength);
            noteOrRestStarts = noteOrRestStarts || !step.fromRemainder;
        }
    }
    const int width = shortest == INT_MAX ? kEmptyColumnWidth : ColumnWidthForLength(shortest);
    const int symbolWidth = PlaceColumnSymbols(ctx, noteOrRestStarts, elementStarts || holdsNothing);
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
    if (time - ctx.lastCountedBarTime >= doc.GetBarLength48()) {
        ++ctx.barNumber;
        ctx.lastCountedBarTime = time;
    }
    const bool endsSystem = ctx.x + kBarLineSnap >= ctx.rightLimit;
    ctx.x -= 1;
    const int c = endsSystem ? ctx.pageX + ScoreLayouter::kLineWidthLimit : ctx.x;
    doc.SetTaktstrichLayout(ctx.barLineIndex, ctx.systemIndex, c - ctx.pageX);
    ctx.x += kBarLineAdvance + BarLineExtraWidth(doc.GetTaktstrichType(ctx.barLineIndex));
    ++ctx.barLineIndex;
    return true;
}
