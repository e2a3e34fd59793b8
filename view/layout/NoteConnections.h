// The marks that join a voice's notes, other than beams: ties, triplet brackets and crossing lines.
#pragma once

struct DrawContext;

/// A note of voice v at (x, y): closes the voice's open tie (each part drawn when its system is), then
/// opens one when the note is tied on.
void TieStep(DrawContext& ctx, int v, int x, int y, bool tiedOn);

/// An element of voice v with triplet mark 1 (first), 2 (inner) or 3 (last) at (x, y) in colour
/// `colour` (plain RGB): the first starts the triplet, every member moves its extreme height (within the
/// system slot) outwards, and the last draws the bracket with its numeral and hooks, below the notes for
/// voices 1 and 3 and above them for voices 0 and 2. A member whose triplet was never started starts
/// one. Each part of the bracket is drawn when its system is. Mark 0 does nothing.
void TripletStep(DrawContext& ctx, int v, int tripletMark, int x, int y, int colour);

/// A note of voice v at (x, y), after it is drawn: for a whole note, or after a crossed note, the voice
/// counts as crossed when it stands across the other voice of its staff in this column (voices 0 and
/// 2 lower, voices 1 and 3 higher, the other voice having a note). A crossed note, and the note after
/// one, is joined to the voice's previous note by a thin line, each part drawn when its system is.
void CrossingStep(DrawContext& ctx, int v, bool wholeNote, int x, int y);
