// Rests that fill a whole bar: drawn as a whole rest in the middle of their bar once the bar's end is
// known.
#pragma once

struct DrawContext;
struct ColumnElement;

/// True when voice v's element, a rest, fills the bar it starts: it begins at the score's start or
/// at a bar line and ends at the next bar line.
bool IsWholeBarRest(const DrawContext& ctx, const ColumnElement& element);

/// The staff line a whole-bar rest of voice v hangs from: the fourth line for voices 0 and 2, the
/// second for voices 1 and 3; when the other voice of the staff has a note in this column beyond the
/// middle line, on the rest's side, the rest keeps clear of it as every rest does.
int WholeBarRestLine(const DrawContext& ctx, int v);

/// Keeps voice v's whole-bar rest at `line` to be drawn when its bar's end is reached.
void HoldWholeBarRest(DrawContext& ctx, int v, int line, int colour);

/// Draws the whole-bar rests held, each centred between its bar's start and `barEnd` (the bar line
/// that ends the bar, or the end of the system when the bar goes on on the next one).
void DrawHeldBarRests(DrawContext& ctx, double barEnd);
