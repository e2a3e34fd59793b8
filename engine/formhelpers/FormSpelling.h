// Spelling of the notes that the score helpers of canon, fugue and accompaniment write (staff line and
// an accidental that states the note's alteration outright) and the small pitch helpers they share.
#pragma once

#include "model/values/Note.h"

class CVarnelDoc;
struct Tonleiter;

/// The written accidental that puts an absolute alteration (-2..2) in force whatever the bar holds
/// before it: the alteration itself, or the natural sign for none.
int ExplicitAccidental(int absoluteAlteration);

/// Staff line and written accidental of a note of the context key for voice 0-3. The accidental is
/// always written (`ExplicitAccidental`), so the document derives the exact pitch from the spelling;
/// a note that would need more than a double accidental is written in the key's default spelling.
void SpellNote(const Note& note, const Tonleiter& key, int voice, int& line, int& accidental);

/// Writes element i of voice v again on its own staff line with the accidental its pitch needs there,
/// stated outright; a rest, a placeholder or a pitch more than two semitones off the line stays.
void RespellOnOwnLine(CVarnelDoc& doc, int v, int i);

/// Sets the fermata on the last note (not rest or placeholder) of voice v; false when it has none.
bool SetFermataOnLastNote(CVarnelDoc& doc, int v);

/// True for the third, sixth and seventh degrees, whose form differs between major and minor.
inline bool IsModalDegree(int degree) {
    return degree == 3 || degree == 6 || degree == 7;
}

/// a mod b in [0, b) for b > 0.
int PositiveMod(int a, int b);
