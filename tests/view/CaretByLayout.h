// Where a score view's caret belongs by the layout as it is now, for the window tests.
#pragma once

#include "model/app/CMainFrame_t.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/CaretPlacement.h"

#include <QPoint>

/// The client point the caret of the view's edited voice stands at by the layout records of the last
/// pass, the zoom and the scroll position: where a shown caret is drawn.
inline QPoint CaretByLayout(const CVarnelView& view) {
    int index = view.GetCursorIndex();
    const bool playing = view.GetMainFrame().GetPlayingDocument() != nullptr;
    const CaretPoint point =
        ComputeCaretPoint(view.GetDocument(), view.GetMainFrame().GetInputVoice(), index, playing);
    return QPoint(view.ToWindow(point.x), view.ToWindow(point.y)) - view.GetScrollPosition();
}
