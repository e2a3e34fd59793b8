// Spelling of the notes that the score helpers of canon, fugue and accompaniment write (the staff
// line; the signs come from the document's walk over the staff) and the small pitch helpers they share.
#pragma once

#include "document/StaffSigns.h"
#include "model/values/Note.h"

#include <optional>
#include <vector>

class CVarnelDoc;
struct Tonleiter;

/// The staff line of a note of the context key for voice 0-3; a note that would need more than a
/// double sign there is written in the key's default spelling.
int StaffLineOf(const Note& note, const Tonleiter& key, int voice);

/// What the elements of a run of a voice are meant to sound: for a note the pitch it holds and how
/// its sign is written, nothing for a rest or placeholder.
using HeldPitches = std::vector<std::optional<MeantPitch>>;

/// The pitches elements first .. last - 1 of voice v hold now, each to be written by `rule`. Taken
/// before edits that make the document read the signs again (a cut, a change of bar lines).
HeldPitches HoldPitches(const CVarnelDoc& doc, int v, int first, int last, SignRule rule);

/// The pitches the notes of voice v that sound in [from, to) hold now, each to be written by `rule`;
/// the other elements hold nothing (they are left as written). One entry per element of the voice.
HeldPitches HoldPitchesBetween(const CVarnelDoc& doc, int v, int from, int to, SignRule rule);

/// Whether element `first` + k of voice v sounds held[k] (where it holds a pitch) by the pitches the
/// document read last: after a refresh, whether `WriteHeldPitchSigns` would change nothing.
bool SoundsAsHeld(const CVarnelDoc& doc, int v, int first, const HeldPitches& held);

/// Gives element `first` + k of voice v the sign that makes it sound held[k], as the document reads
/// the signs: a sign only where needed, or stated outright, by its rule. A pitch of 0 or less, or one
/// more than a double sign from its line, stays as written, and so do the elements outside the run
/// and the other voices.
void WriteHeldPitchSigns(CVarnelDoc& doc, int v, int first, const HeldPitches& held);

/// Sets the fermata on the last note (not rest or placeholder) of voice v; false when it has none.
bool SetFermataOnLastNote(CVarnelDoc& doc, int v);

/// True for the third, sixth and seventh degrees, whose form differs between major and minor.
inline bool IsModalDegree(int degree) {
    return degree == 3 || degree == 6 || degree == 7;
}

/// a mod b in [0, b) for b > 0.
int PositiveMod(int a, int b);
