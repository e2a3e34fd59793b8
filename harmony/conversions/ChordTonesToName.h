// Naming a chord given as tones: the function-theory symbol or jazz chord name that makes it.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/chordnames/JazzValue.h"
#include "harmony/chords/ChordSlots.h"

/// The jazz name of a chord whose tones are spelled with the key's tonic on C, looked up in the
/// process-wide chord-name tables (built beforehand). With labels the long signature is looked up,
/// and once more with the labels renumbered from 1 when it is missing; without labels the short one.
/// The tables count degrees in C major; the root and bass degrees found are re-expressed against the
/// scale of the key's mode (natural minor when `minor` is set), so that they name the same pitches
/// there. Not found, or a damaged value: `jazz_base` becomes 66 and the other fields stay as they were.
void ChordTonesToJazz(bool minor, const ChordSlots& chord, bool withLabels, JazzFields& jazz);

/// The function-theory symbol of a chord spelled in C major or C minor (`minor`), looked up in the
/// table of the mode: by the long signature with labels, by the short one without. Not found:
/// `function_type` becomes 66 and the other fields stay as they were.
void ChordTonesToFunktion(bool minor, const ChordSlots& chord, bool withLabels, FunktionFields& funktion);

/// Re-expresses a degree 1-7 and shift counted in C major against the scale of the mode, keeping
/// the degree's letter and pitch. Any other degree is left alone.
void ExpressInModeScale(bool minor, int8_t& degree, int8_t& shift);
