// Conversions between function theory and jazz chord names, through chord tones in C major or C minor.
#include "harmony/conversions/JazzConversion.h"

#include "harmony/chords/ChordSlots.h"
#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/StandardChordTones.h"
#include "harmony/conversions/ChordTonesToName.h"
#include "model/values/Tonart.h"

namespace {

/// C major, or C minor (three flats): the keys the chord-name tables are computed in.
Tonart KeyOnC(bool minor) {
    return minor ? Tonart(-3, true) : Tonart(0, false);
}

} // namespace

void FunktionToJazz(bool minor, const FunktionFields& funktion, JazzFields& jazz) {
    if (funktion.function_type == 0) {
        jazz = JazzFields{};
        return;
    }
    ChordSlots chord;
    ComputeStandardFunktionChord(KeyOnC(minor), funktion.function_type, funktion.parallel, funktion.inter,
                                 funktion.bass, funktion.z1, funktion.alt1, funktion.z2, funktion.alt2,
                                 funktion.shortened, chord);
    ChordTonesToJazz(minor, chord, true, jazz);
}

void JazzToFunktion(bool minor, const JazzFields& jazz, FunktionFields& funktion) {
    if (jazz.jazz_base == 0) {
        funktion = FunktionFields{};
        return;
    }
    ChordSlots chord;
    ComputeJazzFunktionChord(KeyOnC(minor), jazz.jazz_base, jazz.jazz_base_shift, jazz.jazz_info1,
                             jazz.jazz_info2, jazz.jazz_bass, jazz.jazz_bass_shift, chord);
    ChordTonesToFunktion(minor, chord, true, funktion);
}
