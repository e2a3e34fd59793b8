// A note's relations to a chord-schema entry, a harmony's chord tones and a voice range. They are free
// functions because the note value sits below the schema, harmony and range types.
#pragma once

#include "model/values/Note.h"

class Ambitus;
struct AkkordschemaEintrag;
struct Harmonie;
struct Tonleiter;

/// The note's place in a chord-schema entry: the index of the first entry tone with the note's pitch
/// class, both taken in a key with tonic C and the given mode (minor != 0); -1 when none (always for a
/// rest).
int FindInSchemaEntry(const Note& note, const AkkordschemaEintrag& entry, int minor);

/// The note's position against the range of voice 0-3: -1 below the lowest pitch, 1 above the
/// highest, 0 inside (bounds inclusive). A voice outside 0-3 is a programming error and gives 0.
int CompareWithAmbitus(const Note& note, const Ambitus& ambitus, const Tonleiter& key, int voice);

/// The note's place among the harmony's chord tones in `key`: the index of the first chord tone with
/// the note's pitch class; -1 when none.
int FindInHarmonie(const Note& note, const Harmonie& harmonie, const Tonleiter& key);
