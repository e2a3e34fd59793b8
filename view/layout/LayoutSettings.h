// What a layout pass is told by its caller, what it hands back, and where it registers tooltips.
#pragma once

#include <string>

/// A rectangle in document units by its edges (right and bottom inclusive, as tooltips take them).
struct ToolRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ToolRect&) const = default;
};

/// Receives the annotation tooltips a pass registers: the view implements it. A pass without a sink
/// (no window, printing) registers nothing and leaves the document's registration marks alone.
class TooltipSink {
public:
    virtual ~TooltipSink() = default;
    /// A note's annotation: id voice + 4 × index + 1.
    virtual void AddNoteTool(int id, const ToolRect& rect, const std::string& text) = 0;
    /// A harmony symbol's annotation: id symbol index + 1.
    virtual void AddSymbolTool(int id, const ToolRect& rect, const std::string& text) = 0;

protected:
    TooltipSink() = default;
    TooltipSink(const TooltipSink&) = default;
    TooltipSink& operator=(const TooltipSink&) = default;
};

/// The view's state a pass needs. The defaults are a pass without a window: nothing is drawn.
struct LayoutSettings {
    /// A window shows the pass: the systems on and next to the visible pages are drawn.
    bool hasWindow = false;
    /// The visible part of the pages in document units (with a window).
    int visibleX = 0;
    int visibleY = 0;
    int visibleWidth = 0;
    int visibleHeight = 0;
    /// Zoom in percent (30-500).
    int zoom = 100;

    /// The output is a printer; `printedPage` (from 1) is the page being printed, 0 none.
    bool printing = false;
    int printedPage = 0;

    /// The marking: rows (bit 0-3 the voices, bit 4 the symbol row) and its start and end as layout
    /// positions (system, x relative to the page); no marking while selectionStartSystem is -1.
    int selectionMask = 0;
    int selectionStartSystem = -1;
    int selectionStartX = 0;
    int selectionEndSystem = -1;
    int selectionEndX = 0;

    /// The symbol drawn in green (-1 none).
    int markedSymbol = -1;
    /// Place-holders are shown on screen.
    bool placeholdersVisible = true;
    /// The page background is tiled under the pages.
    bool background = false;
    /// How parallels are marked (0 not at all, 1-3).
    int parallelsLevel = 0;
};

/// What a pass leaves for its caller besides the document's records.
struct LayoutResult {
    /// The index of the last system (also when printing, where the document's maxline stays as it was).
    int lastSystem = 0;
    /// The last system that holds a column (for counting printed pages).
    int lastColumnSystem = 0;
    /// The extent of the laid-out pages; 0 when the pass wrote none (printing).
    int pageWidth = 0;
    int pageHeight = 0;
    /// The pass registered the annotation tooltips (it had a sink) and marked them registered.
    bool tooltipsRegistered = false;
    /// Messages due, each at most once per run; the caller shows them after the pass, never while
    /// painting (ShowDueLayoutMessages).
    bool musicFontMessageDue = false;
    bool pageLimitMessageDue = false;
};
