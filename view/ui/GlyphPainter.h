// Signs of the music font painted outside the score: toolbar pictures, cursors, small previews.
#pragma once

#include <QBrush>
#include <QPointF>
#include <QRectF>

class QPainter;

/// Fills the shipped music font's sign for a code of the layout pass (MusicGlyphs.h) with the glyph's
/// origin at `origin` and `em` pixels to the font's em (four staff spaces). False, with nothing
/// painted, when the font cannot be used or lacks the sign.
bool FillMusicSign(QPainter& painter, int passCode, QPointF origin, double em, const QBrush& brush);

/// The lines and dots of a bar-line kind (0 plain, 1 double, 2 final, 3 repeat begin, 4 repeat end, 5
/// end and begin), centred in a 32 x 32 area whose top-left is `origin`; the lines run from y 4 to 28.
void PaintBarLineSign(QPainter& painter, int kind, QPointF origin, const QBrush& brush);
