// Conversions between figured bass and the two named kinds, function theory and jazz chord names.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/chordnames/JazzValue.h"
#include "harmony/chords/ChordSlots.h"
#include "model/values/Tonart.h"

class CFunktionGeneralbass;

// Every conversion here reads the bass note under the symbol, given as absolute diatonic step and
// absolute pitch; the document finds it.

/// Respells the chord's tones as if the key's tonic were C (step 0, pitch class 0), so that a chord
/// of the key can be looked up in the chord-name tables computed on C, then drops every tone that
/// repeats an earlier one. Labels stay with their tones.
void TransposeChordToC(const Tonart& key, ChordSlots& chord);

/// The function-theory symbol of a figured-bass symbol in `key` over the bass note: its chord,
/// transposed to C, looked up by tones in the table of the key's mode. An anticipation gives
/// `function_type` 66, a symbol without chord the empty symbol, and a chord without a symbol 66.
void GeneralbassToFunktion(const Tonart& key, const CFunktionGeneralbass& symbol, int bassStep, int bassPitch,
                           FunktionFields& funktion);

/// The jazz name of a figured-bass symbol in `key` over the bass note: its chord, transposed to C,
/// looked up by tones, with root and bass as degrees of the key's own scale. A symbol without chord
/// gives the empty name; an anticipation, and a chord without a name, give `jazz_base` 66.
void GeneralbassToJazz(const Tonart& key, const CFunktionGeneralbass& symbol, int bassStep, int bassPitch,
                       JazzFields& jazz);

/// Figures for chord tones (spelled in `key`) over the bass note. Without a bass note (a negative
/// step or pitch) the chord flag and figures of an empty figured-bass symbol; without tones chord
/// flag 0 and no figures; when the bass note is not the chord's first tone, the chord flag with the
/// single figure "!". Only the chord flag and the figures of `figured` are written.
void ChordTonesToGeneralbass(const Tonart& key, const ChordSlots& chord, int bassStep, int bassPitch,
                             CFunktionGeneralbass& figured);

/// The figures of a function-theory symbol in `key` over the bass note (`ChordTonesToGeneralbass`).
void FunktionToGeneralbass(const Tonart& key, const FunktionFields& funktion, int bassStep, int bassPitch,
                           CFunktionGeneralbass& figured);

/// The figures of a jazz name in `key` over the bass note (`ChordTonesToGeneralbass`).
void JazzToGeneralbass(const Tonart& key, const JazzFields& jazz, int bassStep, int bassPitch,
                       CFunktionGeneralbass& figured);
