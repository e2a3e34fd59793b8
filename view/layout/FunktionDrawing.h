// Drawing the render items of one harmony symbol on the pass's canvas.
#pragma once

#include "model/drawing/Canvas.h"

class CFunktionRenderObjects;
struct FunktionRenderItem;
struct DrawContext;

/// Draws every item of a symbol at (x, y) with the brush, when the context draws its system.
void DrawFunktionRenderObjects(const CFunktionRenderObjects& objects, DrawContext& ctx, int x, int y,
                               Argb brush);

/// One item: a line from (x + x1, y + y1) to (x + x2, y + y2) in the thin pen; a text of size 20 or
/// 14 in the main or small symbol font, or a music-font letter of size 40 in the small music font, at
/// (x + item x − 1.7, y + item y − rise) with rises 14.5, 9 and 26. Items of other sizes are not drawn.
void DrawFunktionRenderItem(const FunktionRenderItem& item, DrawContext& ctx, int x, int y, Argb brush);
