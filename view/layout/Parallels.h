// The marks of parallel fifths and octaves between the voices of a column.
#pragma once

#include <array>

struct DrawContext;

/// A new note or rest of voice v at (x, y) on staff line `line`: the voice's current parallels record
/// becomes its previous one and takes the note's stored pitch (relative to the key's tonic; -1 for a
/// rest), position, line and the column's time.
void RecordParallelsNote(DrawContext& ctx, int v, int pitch, int x, int y, int line);

/// The marks of the column, after all its voices, on screen at parallels levels 1 to 3. For each pair of
/// voices i < j with new notes whose previous notes began together, where voice i changes its pitch
/// class into a unison, octave or fifth with voice j: open parallels (the same interval before and
/// after) mark both voices red; otherwise, at level 3 (at level 2 only soprano with bass), when voice
/// i leaps up more than a step and voice j rises, hidden parallels mark them blue, unless a voice is
/// already red. A marked voice gets one line from its previous note to its current one, each part drawn
/// when its system is.
void DrawParallels(DrawContext& ctx, const std::array<bool, 4>& newNote);
