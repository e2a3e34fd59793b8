// Rests that fill a whole bar: drawn as a whole rest in the middle of their bar once the bar's end is
// known.
#pragma once

struct DrawContext;
struct ColumnElement;
struct HeldBarRest;

/// True when voice v's element, a rest, fills the bar it starts: it begins at the score's start or
/// at a bar line and ends at the next bar line.
bool IsWholeBarRest(const DrawContext& ctx, const ColumnElement& element);

/// Keeps voice v's whole-bar rest (with its fermata, when it has one) to be drawn when its bar's end
/// is reached; the other voice's note in this column counts as one of the bar's notes beside it.
void HoldWholeBarRest(DrawContext& ctx, int v, int colour, bool fermata);

/// Voice v draws a note on `line` while the other voice of its staff holds a whole-bar rest.
void NoteBesideBarRest(DrawContext& ctx, int v, int line);

/// The staff line a held whole-bar rest hangs from: the fourth line for voices 0 and 2, the second
/// for voices 1 and 3, or further out when the other voice's notes in the bar reach into its room.
int WholeBarRestLine(const HeldBarRest& held);

/// Draws the whole-bar rests held, each centred between its bar's start and `barEnd` (the bar line
/// that ends the bar, or the end of the system when the bar goes on on the next one).
void DrawHeldBarRests(DrawContext& ctx, double barEnd);
