// Chord tones of a jazz chord name.
#pragma once

#include "harmony/chords/ChordSlots.h"
#include "model/values/Tonart.h"

#include <string>

/// The chord of a jazz chord name in `key` (fields as stored in `CFunktionJazz`): the quality from the
/// beginning of `jazz_info1`, the extensions and alterations of the rest of it and of `jazz_info2`,
/// and the written bass. Returns the exact flag: false when the written bass could not be placed
/// exactly (it is no chord tone as written, or five tones leave no room for it). An empty symbol,
/// and a root outside 1..7 (66 included), give free slots and root 0; a bass outside 1..7 counts as
/// no bass.
bool ComputeJazzFunktionChord(const Tonart& key, int jazz_base, int jazz_base_shift,
                              const std::string& jazz_info1, const std::string& jazz_info2, int jazz_bass,
                              int jazz_bass_shift, ChordSlots& chord);
