// The steps of the layout pass for one system start, one column and one bar line.
#pragma once

#include <string>

struct DrawContext;

/// Width of a column by the shortest length (1/48 units, a triplet member already at 3/2 of its
/// stored length) of the notes and rests that start in it: 34 for whole notes, 31 halves, 28
/// quarters, 25 eighths (dotted alike), 24 sixteenths, 0 for any other length.
int ColumnWidthForLength(int length);

/// Reads the elements that start at the current time (or the voices' pending remainders) into the
/// column entries and the accidental class; true when one of them is a place-holder, which makes
/// the column a place-holder column.
bool ReadColumn(DrawContext& ctx);

/// A column of place-holders: each voice whose element at the current time is a place-holder gets
/// its record and moves on; x advances by 4.
void DrawPlaceholderColumn(DrawContext& ctx);

/// A column of notes and rests (or of nothing, for a symbol after the last note): x advances by 7 ×
/// the accidental class, each starting element gets its record (a note that crosses the next bar
/// line is split, its remainder drawn in the voice's next column), the symbol row takes its symbols,
/// and x advances by the column's width raised to the width of the symbols placed.
void DrawColumn(DrawContext& ctx);

/// Handles the next bar line when its time is at most `dueTime`: counts the bar number, records it
/// at x - 1 (at page x + 496 when x + 11 reaches the right limit, which fills the system) and
/// advances x by 12 plus the type's extra width. False when no bar line was due.
bool DrawBarLines(DrawContext& ctx, int dueTime);
