// The harmony-symbol row under the lower staff: one symbol per column, two or more at a modulation.
#pragma once

#include "model/drawing/Canvas.h"

struct DrawContext;

/// The symbol row's part of a column, at the column's x after its notes. When a note or rest starts
/// in the column the row is first filled up to the symbol index (under the busy mark, no undo step).
/// When `mayPlace` (the column starts an element other than a remainder, or holds nothing at all)
/// and a symbol is left, places it, and every symbol after a modulation in the same column on the
/// other row; draws key names, symbols and empty marks, and registers annotation tooltips. Returns
/// the width the symbols need: 13, plus what the renderers add.
int PlaceColumnSymbols(DrawContext& ctx, bool noteOrRestStarts, bool mayPlace);

/// The least x at which the column's symbols (and the key names of a modulation) keep clear of what
/// their rows already hold; the column's x when it places none. Fills the row first as
/// PlaceColumnSymbols does.
double ColumnSymbolsStart(DrawContext& ctx, bool noteOrRestStarts, bool mayPlace);

/// The mark of an empty symbol at the column's x: a 13 × 7 box at (x − 2, y), or (not boxed) a
/// 9-unit dash at y + 4.
void DrawEmptySymbolMark(DrawContext& ctx, const CanvasPen& pen, int y, bool boxed);
