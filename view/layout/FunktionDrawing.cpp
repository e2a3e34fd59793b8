// The render items of a harmony symbol turned into canvas calls.
#include "view/layout/FunktionDrawing.h"

#include "harmony/rendering/CFunktionRenderObjects.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"

namespace {

/// Texts stand this far left of their offsets, so that the glyphs' side bearing lands on them.
constexpr double kTextShift = 1.7;
constexpr double kMainRise = 14.5;
constexpr double kSmallRise = 9.0;
constexpr double kMusicRise = 26.0;

} // namespace

void DrawFunktionRenderObjects(const CFunktionRenderObjects& objects, DrawContext& ctx, int x, int y,
                               Argb brush) {
    if (!ctx.drawSystem) {
        return;
    }
    for (const FunktionRenderItem& item : objects.GetItems()) {
        DrawFunktionRenderItem(item, ctx, x, y, brush);
    }
}

void DrawFunktionRenderItem(const FunktionRenderItem& item, DrawContext& ctx, int x, int y, Argb brush) {
    if (item.IsLine()) {
        ctx.canvas.DrawLine({static_cast<double>(x) + item.x, static_cast<double>(y) + item.y},
                            {static_cast<double>(x) + item.x2, static_cast<double>(y) + item.y2},
                            drawing::kThinPen);
        return;
    }
    if (item.text.empty()) {
        return;
    }
    const double left = x + item.x - kTextShift;
    if (item.fontKind == FunktionRenderItem::kMusicFont) {
        // The music font holds single signs; a longer text is none of them.
        if (item.size == FunktionRenderItem::kMusicSize && item.text.size() == 1) {
            ctx.canvas.DrawGlyph(MusicFontId::kSmall, static_cast<unsigned char>(item.text[0]),
                                 {left, y + item.y - kMusicRise}, brush);
        }
        return;
    }
    if (item.fontKind != FunktionRenderItem::kSymbolFont) {
        return;
    }
    if (item.size == FunktionRenderItem::kMainSize) {
        ctx.canvas.DrawText(TextFontId::kMain, item.text, {left, y + item.y - kMainRise}, TextAlign::kLeft,
                            brush);
    } else if (item.size == FunktionRenderItem::kSmallSize) {
        ctx.canvas.DrawText(TextFontId::kSmall, item.text, {left, y + item.y - kSmallRise}, TextAlign::kLeft,
                            brush);
    }
}
