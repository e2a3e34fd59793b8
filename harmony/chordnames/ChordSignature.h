// The chord signature: the text key under which the chord-name tables file a chord.
#pragma once

#include "harmony/chords/ChordSlots.h"

#include <string>

/// The signature of a chord: the five steps separated by "," ("-1" for a free slot), ";", the five
/// alterations ("0" for a free slot) and, in the long form (`withLabels`), ";" and the five labels
/// ("-1" for a free slot). A root-position C major triad in C has the long signature
/// "0,2,4,-1,-1;0,0,0,0,0;1,3,5,-1,-1". The root of the slots takes no part.
std::string MakeChordSignature(const ChordSlots& chord, bool withLabels);

/// Renumbers the labels of the used slots so that the smallest becomes 1 when it is 2 or more (a chord
/// without its root is filed like one with it: B-D-F of a shortened seventh chord as 1, 3, 5).
void NormalizeChordLabels(ChordSlots& chord);
