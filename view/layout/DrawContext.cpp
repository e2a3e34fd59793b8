// The working state of a layout pass, set up from the document's distances.
#include "view/layout/DrawContext.h"

#include "document/CVarnelDoc.h"

#include <algorithm>

// Fixes the page grid from the document's distances once, at construction, then answers from it
// which systems a pass draws. A tooltip sink alone sets producesOutput, yet DrawsSystem still
// refuses every system without a window or printing.
DrawContext::DrawContext(CVarnelDoc& doc, Canvas& drawingCanvas, const LayoutSettings& passSettings,
                         const TextMeasurer& textMeasurer, TooltipSink* tooltipSink)
    : document(doc), canvas(drawingCanvas), settings(passSettings), measurer(textMeasurer),
      tooltips(tooltipSink), staffDistance(doc.GetStaffDistance()), systemDistance(doc.GetSystemDistance()),
      pageHeight(doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240), printing(passSettings.printing),
      producesOutput(passSettings.hasWindow || passSettings.printing || tooltipSink != nullptr) {}

bool DrawContext::DrawsSystem(int system) const {
    if (system < 0 || system >= kMaxDrawnSystems) {
        return false;
    }
    const int page = system / 2;
    if (printing) {
        // Pages count from 0 here but printedPage from 1: system 5 is on page 2, printed as 3.
        return page + 1 == settings.printedPage;
    }
    if (!settings.hasWindow) {
        return false;
    }
    const int column = page % kPagesPerRow;
    const int row = system / 16;
    // Keeps the row divisions below from dividing by zero.
    const int height = std::max(pageHeight, 1);
    const int firstColumn = settings.visibleX / kPageWidth;
    const int lastColumn = (settings.visibleX + settings.visibleWidth) / kPageWidth;
    const int firstRow = settings.visibleY / height;
    const int lastRow = (settings.visibleY + settings.visibleHeight) / height;
    // One page of margin on each side: visibleX 600 and visibleWidth 800 span columns 1 to 2, so
    // columns 0 to 3 pass.
    return column >= firstColumn - 1 && column <= lastColumn + 1 && row >= firstRow - 1 && row <= lastRow + 1;
}
