// Windows the program places itself: kept inside the available area of their screen.
#pragma once

#include <QRect>

class QWidget;

/// `frame` moved, and made smaller where it is larger, so that it lies inside `available`; unchanged
/// when `available` is empty.
QRect FitInside(const QRect& frame, const QRect& available);

/// Moves a top-level window so that its frame (its top left is pos()) lies inside the available area of
/// the screen it is on, the desktop's panels left free; one larger than that area is made smaller as
/// far as its size may change. A window the window manager has not framed yet is counted with the frame
/// it will get, the frame of the program's other windows.
void KeepInsideScreen(QWidget& window);

/// Centres a top-level window over `over` (null: over its screen's available area), inside that area.
void PlaceOver(QWidget& window, const QWidget* over);
