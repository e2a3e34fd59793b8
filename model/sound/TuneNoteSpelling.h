// How a TuneNote spells its pitch: relative to the tonic of its voice's key, and back to a MIDI key.
//
// The program respells every note before the library gets it (RespellForKey), and the library turns it
// back into a MIDI key (TuneNoteMidiKey); both sides include this header, so the two stay inverse.
#pragma once

#include "model/sound/TuneRecords.h"

#include <cstdint>

namespace tune_spelling {

/// Semitones of the major scale by diatonic step from the tonic.
inline constexpr int kMajorSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

/// The tonic of the major key of each key index (key-signature accidentals + 7, 0-14): its diatonic
/// step from C and its alteration. Cb, Gb, Db, Ab, Eb, Bb, F, C, G, D, A, E, B, F sharp, C sharp.
struct KeyTonic {
    int step;
    int alteration;
};
inline constexpr KeyTonic kKeyTonics[15] = {{0, -1}, {4, -1}, {1, -1}, {5, -1}, {2, -1},
                                            {6, -1}, {3, 0},  {0, 0},  {4, 0},  {1, 0},
                                            {5, 0},  {2, 0},  {6, 0},  {3, 1},  {0, 1}};

/// The key index without accidentals.
inline constexpr int kPlainKeyIndex = 7;
/// A pitch number shifted this far (20 octaves) stays positive.
inline constexpr int kPitchShift = 140;

/// A key index as the low nibble of a request's key byte gives it; values outside the table (15) are
/// read as the key without accidentals.
constexpr int KeyIndexOf(std::uint8_t keyByte) {
    const int k = keyByte & 0x0F;
    return k <= 14 ? k : kPlainKeyIndex;
}

constexpr int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

constexpr int FloorMod(int a, int b) {
    return a - FloorDiv(a, b) * b;
}

/// Semitones of a shifted diatonic step number s plus an alteration: 12 per octave plus the scale step.
constexpr int StepSemitones(int s) {
    return FloorDiv(s, 7) * 12 + kMajorSemitones[FloorMod(s, 7)];
}

/// Rewrites pitch and alteration byte of a note so that they count from the tonic of key index k (the
/// note's sounding pitch stays): the step moves by the tonic's step, and the step is then moved until
/// the remaining alteration lies within a double flat and a double sharp.
constexpr void RespellForKey(TuneNote& note, int k) {
    if (k < 0 || k > 14) {
        k = kPlainKeyIndex;
    }
    const KeyTonic tonic = kKeyTonics[k];
    const int tonicSemitones = kMajorSemitones[tonic.step] + tonic.alteration;
    int s = note.pitch + kPitchShift;
    // The tonic of Cb major lies below C: count from the octave below, so the tonic step stays 0.
    if (k == 0) {
        s -= 7;
    }
    int semitones = StepSemitones(s) + (note.alteration - 2);
    s -= tonic.step;
    semitones -= tonicSemitones;
    int d = 0;
    // Each round moves s one step towards the sounding pitch, so d shrinks and the loop ends.
    for (;;) {
        d = semitones - StepSemitones(s);
        if (d > 2) {
            ++s;
        } else if (d < -2) {
            --s;
        } else {
            break;
        }
    }
    note.pitch = static_cast<std::int8_t>(s - kPitchShift);
    note.alteration = static_cast<std::uint8_t>(d + 2);
}

/// The MIDI key of a respelled note in key index k (the inverse of RespellForKey; middle C is 60).
/// May lie outside 0-127 for far-off pitches; the caller decides what to do with those.
constexpr int TuneNoteMidiKey(int pitch, int alterationByte, int k) {
    if (k < 0 || k > 14) {
        k = kPlainKeyIndex;
    }
    const KeyTonic tonic = kKeyTonics[k];
    const int q = pitch + kPitchShift;
    int key =
        60 - 240 + StepSemitones(q) + (alterationByte - 2) + kMajorSemitones[tonic.step] + tonic.alteration;
    if (k == 0) {
        key += 12;
    }
    return key;
}

} // namespace tune_spelling
