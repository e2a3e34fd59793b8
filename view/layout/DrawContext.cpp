// The working state of a layout pass, set up from the document's distances.
#include "view/layout/DrawContext.h"

#include "document/CVarnelDoc.h"

DrawContext::DrawContext(CVarnelDoc& doc, Canvas& drawingCanvas, const LayoutSettings& passSettings,
                         const TextMeasurer& textMeasurer, TooltipSink* tooltipSink)
    : document(doc), canvas(drawingCanvas), settings(passSettings), measurer(textMeasurer),
      tooltips(tooltipSink), staffDistance(doc.GetStaffDistance()), systemDistance(doc.GetSystemDistance()),
      pageHeight(doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240), printing(passSettings.printing),
      producesOutput(passSettings.hasWindow || passSettings.printing || tooltipSink != nullptr) {}
