// The pitch of the note at the caret changed in place by the O and P keys with Up and Down.
#pragma once

class CVarnelDoc;

namespace entry {

/// The highest staff line the O key raises a note to.
inline constexpr int kHighestStaffLine = 29;

/// The note (not a rest or placeholder) at element i of voice v (0-3); false when there is none.
bool IsNoteAt(const CVarnelDoc& doc, int v, int i);

/// O with Up or Down: the note's staff line one step up (while below 29) or down (while above 0), its
/// accidental kept. False when nothing changed. The caller recomputes the pitches and ties.
bool StepStaffLine(CVarnelDoc& doc, int v, int i, bool up);

/// P with Up or Down: the note a semitone higher or lower (down only to a target above 0), written in
/// the first of these forms that gives the target pitch: the same line without accidental, with a
/// natural; the neighbouring line (below 28 up, above 1 down) without accidental, with a natural; the
/// same line with a flat in a flat key, else a sharp; the neighbouring line with it. After each form the
/// pitches are recomputed from the writing and the ties of the note and of the sounding element before
/// it are checked. False, with the note as it was (ties checked again), when no form fits.
bool ChangeBySemitone(CVarnelDoc& doc, int v, int i, bool up);

} // namespace entry
