// What a voice draws in a column: a rest, or a note with its ledger lines, accidental, dot, fermata
// and volta, and the marks it completes.
#pragma once

#include "model/drawing/Canvas.h"

struct DrawContext;

/// One voice's element as the column draws it: the element itself (its first part when it is split
/// at a bar line), or the remainder of a note split at the previous bar line.
struct ColumnElement {
    int index = 0; ///< the element's index in its voice
    bool remainder = false;
    bool rest = false;
    int line = 0;
    int accidental = 0; ///< written accidental; a remainder draws none
    int length = 0;     ///< the length drawn, as stored (a triplet member at 2/3 of its value)
    int tripletMark = 0;
    bool fermata = false;
    int volta = 0;
    int colour = 0; ///< plain RGB, 0 black
    bool beam = false;
    bool tie = false; ///< tied on to the next note (also the first part of a split note)
};

/// The staff line a rest of voice v stands on: above or below the other voice's note of the staff in
/// this column, else a line of its own (18 for quarter and sixteenth rests of voices 0 and 2, 16 for
/// their other rests, 10 for voices 1 and 3); rounded down to an even line.
int RestLine(const DrawContext& ctx, int v, int restCode);

/// The x of voice v's note head: the column's x, moved right (by 12, or 7 beside a triplet member)
/// for voices 1 and 3 when their note and the upper voice's note of the staff, both starting in this
/// column, are a step apart, or on one line with different lengths or colours.
int NoteX(const DrawContext& ctx, int v);

/// The extra room before the column when a moved head and the other voice's head both carry an
/// accidental: the moved head's accidental stands left of the other one.
int BesideRoom(const DrawContext& ctx);

/// The y of a staff line on the staff whose top line is at `staffTop`: 3 units per diatonic step,
/// line 18 on the top line.
int LineY(int staffTop, int line);

/// Draws a fermata over (voices 0 and 2) or under (voices 1 and 3) the note or rest of voice v at x on
/// the line at y, clear of the staff whose top line is at `staffTop`; returns the height it stands at.
int DrawFermata(Canvas& canvas, int v, int staffTop, double x, int y, Argb colour);

/// Draws voice v's element in the current column (when the system is drawn), registers a note's
/// annotation tooltip, and carries the voice's beams, ties, triplet bracket, crossing lines and
/// parallels records on. Returns true when it is a new note or rest for the parallels marks (not the
/// remainder of a split note).
bool DrawColumnElement(DrawContext& ctx, int v, const ColumnElement& element);
