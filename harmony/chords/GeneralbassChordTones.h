// Chord tones of a figured-bass symbol over its bass note.
#pragma once

#include "harmony/chords/ChordSlots.h"
#include "model/values/Tonart.h"

#include <string>
#include <vector>

class CFunktionGeneralbass;

/// The chord of a figured-bass symbol over a bass note given as absolute diatonic step and absolute
/// pitch: each tone labelled with its interval number above the bass. The root becomes the bass
/// note's pitch class. An empty symbol, or an anticipation, gives free slots.
void ComputeGeneralbassChordTones(const CFunktionGeneralbass& symbol, int bassStep, int bassPitch,
                                  ChordSlots& chord);

/// The same for loose figures: a figured-bass symbol in `key` with these figures and chord flag and
/// without anticipation.
void ComputeGeneralbassFunktionChord(const Tonart& key, const std::vector<std::string>& figures,
                                     bool bass_isakkord, int bassStep, int bassPitch, ChordSlots& chord);
