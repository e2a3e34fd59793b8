// The symbol row's part of a column: filling the row, placing symbols and modulations, drawing them.
#include "view/layout/SymbolRow.h"

#include "document/CVarnelDoc.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "model/values/KeyTables.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/FunktionDrawing.h"
#include "view/layout/SymbolRoom.h"

#include <string>
#include <utility>

namespace {

/// The width a column keeps for its symbol when the symbol needs no more.
constexpr int kSymbolWidth = 13;
/// The first symbol row lies this far below the lower staff's top line; the second 25 further.
constexpr int kRowOffset = 67;
constexpr int kRowDistance = 25;

/// A key's name and ":" right-aligned before the column, in the 20-unit font, on row `row`.
void DrawKeyName(DrawContext& ctx, const std::string& name, int y, int row) {
    TakeRowRoom(ctx, row, ctx.x, KeyNameExtent(ctx, name));
    if (ctx.drawSystem) {
        ctx.canvas.DrawText(TextFontId::kMain, name + ":", {ctx.x - 13.5, y - 6.0}, TextAlign::kRight,
                            drawing::kBlack);
    }
}

/// Fills the row up to the symbol index when a note or rest starts in the column: every such column
/// gets a symbol; the pass is no edit, so no undo step.
void FillRow(DrawContext& ctx, bool noteOrRestStarts) {
    CVarnelDoc& doc = ctx.document;
    if (noteOrRestStarts && ctx.symbolIndex >= doc.GetFunktionCount()) {
        const bool wasBusy = doc.IsBusy();
        doc.SetBusy(true);
        doc.FillFunktionenUpTo(ctx.symbolIndex);
        doc.SetBusy(wasBusy);
    }
}

/// The colour symbol n is drawn in: green when it is the marked symbol; otherwise, with an annotation,
/// its highlight colour (black when not highlighted), and the annotation becomes a tooltip for `tip`
/// when the pass has a sink and the document's symbol annotations are not registered yet (systems
/// that are not drawn register too); black without an annotation.
Argb SymbolColour(DrawContext& ctx, int n, const ToolRect& tip) {
    if (n == ctx.settings.markedSymbol) {
        return drawing::kMarkedSymbol;
    }
    std::string text;
    Argb colour = drawing::kBlack;
    ctx.document.GetFunktionAnnotation(n, text, &colour, nullptr);
    if (text.empty()) {
        return drawing::kBlack;
    }
    if (ctx.tooltips != nullptr && !ctx.document.IsAnnotationDrawn()) {
        ctx.tooltips->AddSymbolTool(n + 1, tip, text);
    }
    return colour;
}

/// An empty symbol: its mark in the symbol's colour; nothing at all when printing.
void DrawEmptySymbol(DrawContext& ctx, int n, int y) {
    if (ctx.printing) {
        return;
    }
    const bool boxed = ctx.document.GetFunktionDisplayMode() != CVarnelDoc::kFiguredBass;
    const Argb colour = SymbolColour(ctx, n, {ctx.x - 7, y - 5, ctx.x + 16, y + 12});
    if (ctx.drawSystem) {
        DrawEmptySymbolMark(ctx, {colour, drawing::kThinPen.width}, y, boxed);
    }
}

/// A symbol with content, drawn 4 left of the column and 9 lower in the symbol's colour.
void DrawFilledSymbol(DrawContext& ctx, int n, int y, int& width) {
    const int drawX = ctx.x - 4;
    y += 9;
    const Argb brush = SymbolColour(ctx, n, {ctx.x - 14, y - 17, ctx.x + 18, y + 13});
    CFunktionRenderObjects items;
    RenderSymbol(ctx, n, items, width);
    if (items.GetCount() == 0 && ctx.drawSystem) {
        DrawEmptySymbolMark(ctx, {brush, drawing::kThinPen.width}, y - 9, true);
    }
    DrawFunktionRenderObjects(items, ctx, drawX, y, brush);
}

} // namespace

void DrawEmptySymbolMark(DrawContext& ctx, const CanvasPen& pen, int y, bool boxed) {
    if (boxed) {
        ctx.canvas.DrawRect({ctx.x - 2.0, static_cast<double>(y), 13.0, 7.0}, pen);
    } else {
        ctx.canvas.DrawLine({static_cast<double>(ctx.x), y + 4.0}, {ctx.x + 9.0, y + 4.0}, pen);
    }
}

double ColumnSymbolsStart(DrawContext& ctx, bool noteOrRestStarts, bool mayPlace) {
    FillRow(ctx, noteOrRestStarts);
    const CVarnelDoc& doc = ctx.document;
    double start = ctx.x;
    if (!mayPlace || ctx.symbolIndex >= doc.GetFunktionCount()) {
        return start;
    }
    int n = ctx.symbolIndex;
    int row = ctx.symbolRow;
    if (n == 0) {
        start = std::max(start, ClearOfRow(ctx, 0, KeyNameExtent(ctx, doc.GetKeyName())));
    }
    for (bool afterModulation = false;; afterModulation = true, ++n) {
        if (afterModulation) {
            row = 1 - row;
            start = std::max(start,
                             ClearOfRow(ctx, row, KeyNameExtent(ctx, GetKeyNameOf(doc.GetFunktion(n).key))));
        }
        start = std::max(start, ClearOfRow(ctx, row, SymbolExtent(ctx, n)));
        if (!doc.IsModulationAfter(n)) {
            return start;
        }
    }
}

int PlaceColumnSymbols(DrawContext& ctx, bool noteOrRestStarts, bool mayPlace) {
    CVarnelDoc& doc = ctx.document;
    FillRow(ctx, noteOrRestStarts);
    int width = kSymbolWidth;
    if (!mayPlace || ctx.symbolIndex >= doc.GetFunktionCount()) {
        return width;
    }
    const int firstRowY = ctx.systemY + ctx.staffDistance + kRowOffset;
    if (ctx.symbolIndex == 0) {
        DrawKeyName(ctx, doc.GetKeyName(), firstRowY, 0);
    }
    // The symbols after a modulation stand in the same column, each on the other row; the loop ends
    // at the last symbol of the row at the latest.
    for (bool afterModulation = false;; afterModulation = true) {
        const int n = ctx.symbolIndex;
        if (afterModulation) {
            ctx.symbolRow = 1 - ctx.symbolRow;
            doc.SetModCount(doc.GetModCount() + 1);
        }
        doc.SetFunktionLayout(n, ctx.systemIndex, ctx.x - ctx.pageX, ctx.symbolRow);
        const int y = firstRowY + kRowDistance * ctx.symbolRow;
        const CAbstractFunktion& symbol = std::as_const(doc).GetFunktion(n);
        if (afterModulation) {
            DrawKeyName(ctx, GetKeyNameOf(symbol.key), y, ctx.symbolRow);
        }
        TakeRowRoom(ctx, ctx.symbolRow, ctx.x, SymbolExtent(ctx, n));
        if (symbol.IsEmpty()) {
            DrawEmptySymbol(ctx, n, y);
        } else {
            DrawFilledSymbol(ctx, n, y, width);
        }
        ctx.symbolIndex = n + 1;
        if (!doc.IsModulationAfter(n)) {
            return width;
        }
    }
}
