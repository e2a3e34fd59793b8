// Chord tones of a function-theory symbol.
#pragma once

#include "harmony/chords/ChordSlots.h"
#include "model/values/Tonart.h"

/// The chord of a function-theory symbol in `key` (fields as stored in `CFunktionStandard`). An empty
/// symbol, and one whose function or relative lies outside the tables (66 included), gives free slots
/// and root 0. `inter` outside 0..5 counts as 0; an added tone with an alteration code outside 0..2 is
/// left out.
void ComputeStandardFunktionChord(const Tonart& key, int function_type, int parallel, int inter, int bass,
                                  int z1, int alt1, int z2, int alt2, int shortened, ChordSlots& chord);
