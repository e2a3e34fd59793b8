// The room a harmony symbol and a key name take in the symbol row, so that neither runs into what
// stands before it on its row.
#pragma once

#include <string>

class CFunktionRenderObjects;
class CVarnelDoc;
struct DrawContext;

/// A horizontal extent relative to the column's x.
struct RowExtent {
    double left = 0.0;
    double right = 0.0;
};

/// The render items of symbol n in the document's display mode; `width` is the running counter the
/// renderer adds to.
void RenderSymbol(const DrawContext& ctx, int n, CFunktionRenderObjects& items, int& width);

/// Whether a pass over `doc` reads layout positions an earlier pass left: a symbol with content that
/// is rendered from the bass note under its position (figured bass shown, or a figured-bass symbol
/// shown in another form).
bool SymbolsReadLayout(const CVarnelDoc& doc);

/// A key's name and ":" as drawn before a column: right-aligned 13.5 before its x, in the 20-unit
/// font, measured with the pass's measurer; with a small margin before it, so that it never touches
/// what stands before it.
RowExtent KeyNameExtent(const DrawContext& ctx, const std::string& name);

/// What symbol n draws: an empty symbol's mark, or the render items from 4 before the column's x
/// (texts by their measured widths, figures of the music font 9 wide, lines by their ends).
RowExtent SymbolExtent(const DrawContext& ctx, int n);

/// Forgets what the rows hold: a new system starts with empty rows.
void ClearSymbolRows(DrawContext& ctx);

/// The least column x at which something of `extent` on row `row` keeps clear of what the row holds.
double ClearOfRow(const DrawContext& ctx, int row, const RowExtent& extent);

/// Marks `extent` at column x `x` as taken on row `row`.
void TakeRowRoom(DrawContext& ctx, int row, int x, const RowExtent& extent);
