// The room harmony symbols and key names take in the symbol row.
#include "view/layout/SymbolRoom.h"

#include "document/CVarnelDoc.h"
#include "harmony/chords/TextMeasurer.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "view/layout/DrawContext.h"

#include <algorithm>
#include <limits>

namespace {

/// Key names stand right-aligned this far before their column.
constexpr double kKeyNameEnd = 13.5;
/// Symbols are drawn 4 left of their column; their texts 1.7 further left (FunktionDrawing).
constexpr double kSymbolShift = -4.0;
constexpr double kTextShift = -1.7;
/// A sign of the small music font is at most this wide.
constexpr double kSmallMusicSignWidth = 9.0;
/// A key name keeps at least this far from what stands before it on its row; symbols may touch (the
/// boxes of empty symbols stand 13 apart in narrow columns).
constexpr double kKeyNameGap = 8.0;
/// The empty symbol's box and dash.
constexpr RowExtent kEmptyBox{-2.0, 11.0};
constexpr RowExtent kEmptyDash{0.0, 9.0};

double TextWidth(const DrawContext& ctx, int size, const std::string& text) {
    TextFont font;
    font.face = "Liberation Sans";
    font.size = size;
    font.bold = true;
    return ctx.measurer.MeasureWidth(font, text);
}

RowExtent ItemExtent(const DrawContext& ctx, const FunktionRenderItem& item) {
    if (item.IsLine()) {
        return {kSymbolShift + std::min(item.x, item.x2), kSymbolShift + std::max(item.x, item.x2)};
    }
    const double left = kSymbolShift + item.x + kTextShift;
    const double width = item.fontKind == FunktionRenderItem::kMusicFont
                             ? kSmallMusicSignWidth
                             : TextWidth(ctx, item.size, item.text);
    return {left, left + width};
}

/// Figured bass converts to and from the other kinds by the bass note under the symbol's position:
/// rendering symbol n reads layout positions.
bool RenderingReadsLayout(const CVarnelDoc& doc, int n) {
    return doc.GetFunktionDisplayMode() == CVarnelDoc::kFiguredBass ||
           doc.GetFunktion(n).GetKind() == FunktionKind::Generalbass;
}

} // namespace

bool SymbolsReadLayout(const CVarnelDoc& doc) {
    // Only symbols with content are rendered.
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        if (!doc.GetFunktion(n).IsEmpty() && RenderingReadsLayout(doc, n)) {
            return true;
        }
    }
    return false;
}

void RenderSymbol(const DrawContext& ctx, int n, CFunktionRenderObjects& items, int& width) {
    const CVarnelDoc& doc = ctx.document;
    if (RenderingReadsLayout(doc, n)) {
        ctx.symbolReadLayout = true;
    }
    switch (doc.GetFunktionDisplayMode()) {
    case CVarnelDoc::kRomanNumerals:
        doc.RenderRomanFunktion(n, items, width);
        break;
    case CVarnelDoc::kChordDegrees:
        doc.RenderStufenFunktion(n, items, width);
        break;
    case CVarnelDoc::kJazz:
        // Measured with the pass's own table whatever the canvas, so every output breaks alike.
        doc.RenderJazzFunktion(&ctx.measurer, n, items, width);
        break;
    case CVarnelDoc::kFiguredBass:
        doc.RenderGeneralbassFunktion(n, items, width);
        break;
    default:
        doc.RenderStandardFunktion(n, items, width);
        break;
    }
}

RowExtent KeyNameExtent(const DrawContext& ctx, const std::string& name) {
    // Key names come padded with blanks in front; right-aligned, only what follows them is seen.
    const std::size_t first = std::min(name.find_first_not_of(' '), name.size());
    return {-kKeyNameEnd - TextWidth(ctx, 20, name.substr(first) + ":") - kKeyNameGap, -kKeyNameEnd};
}

RowExtent SymbolExtent(const DrawContext& ctx, int n) {
    const CVarnelDoc& doc = ctx.document;
    if (doc.GetFunktion(n).IsEmpty()) {
        return doc.GetFunktionDisplayMode() == CVarnelDoc::kFiguredBass ? kEmptyDash : kEmptyBox;
    }
    CFunktionRenderObjects items;
    int width = 0;
    RenderSymbol(ctx, n, items, width);
    if (items.GetCount() == 0) {
        return kEmptyBox;
    }
    RowExtent extent{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const FunktionRenderItem& item : items.GetItems()) {
        const RowExtent e = ItemExtent(ctx, item);
        extent.left = std::min(extent.left, e.left);
        extent.right = std::max(extent.right, e.right);
    }
    return extent;
}

void ClearSymbolRows(DrawContext& ctx) {
    ctx.symbolRowEnd.fill(std::numeric_limits<double>::lowest());
}

double ClearOfRow(const DrawContext& ctx, int row, const RowExtent& extent) {
    const double end = ctx.symbolRowEnd[static_cast<std::size_t>(row & 1)];
    if (end == std::numeric_limits<double>::lowest()) {
        return end;
    }
    return end - extent.left;
}

void TakeRowRoom(DrawContext& ctx, int row, int x, const RowExtent& extent) {
    double& end = ctx.symbolRowEnd[static_cast<std::size_t>(row & 1)];
    end = std::max(end, x + extent.right);
}
