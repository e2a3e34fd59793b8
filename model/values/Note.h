// The engine's pitch value: a scale degree with octave and alteration in the current key, and its
// arithmetic (semitone numbers, spelling, staff positions, scale steps, two-voice interval tests).
#pragma once

#include <cstdint>
#include <iosfwd>

struct Tonleiter;

/// One pitch of a note grid, relative to the scale of the current key and mode.
/// A degree of 0 is a rest (or no note). Copied by value; the arithmetic allocates nothing.
///
/// Semitone numbers count 12 per octave with middle C (degree 1, octave 4, tonic C) at 48; a rest
/// has the number -1. A degree outside 1-7 reads as a rest everywhere; only the step moves
/// (`TransposeSteps`) change the degree of whatever they are given, a rest included.
struct Note {
    /// The octave of a rest made by `SetFromSemitone(-1, ...)`.
    static constexpr int kRestOctave = 5;
    /// The semitone number of a rest.
    static constexpr int kRestSemitone = -1;

    /// Results of `ParallelKind`.
    enum ParallelKindValue : int {
        kNoParallel = 0,
        kFifthParallel = 1,
        kFourthParallel = 2,
        kOctaveParallel = 3,
        kDiminishedToPerfectFifth = 4,
        kAntiFifthParallel = 5,
        kAntiFourthParallel = 6,
        kAntiOctaveParallel = 7,
    };

    int8_t degree = 0;     ///< scale degree 1-7; 0 = rest or no note
    int8_t octave = 0;     ///< octave number
    int8_t alteration = 0; ///< raised (> 0) or lowered (< 0) relative to the scale of the key's mode
    int held = 0;          ///< in a note grid: 0 where a note or rest begins, 1 where it continues

    bool IsRest() const { return degree < 1 || degree > 7; }

    // --- semitone numbers ----------------------------------------------------------------------------
    /// -1 for a rest; else the degree's scale base in the key's mode + tonic + alteration + 12 x octave.
    int GetSemitone(const Tonleiter& key) const;
    /// `GetSemitone` with tonic C in major.
    int GetSemitoneInC() const;
    /// The semitone number reduced mod 12 with the sign of the dividend kept, so a rest (-1) never
    /// equals the class of a note.
    int GetPitchClass(const Tonleiter& key) const { return GetSemitone(key) % 12; }
    /// True when both notes have the same pitch class in the key (never for a rest).
    bool HasPitchClassOf(const Note& other, const Tonleiter& key) const;

    // --- writing a semitone number as degree and alteration -------------------------------------------
    /// s relative to the tonic (-1 a rest): octave s div 12, degree and alteration by the default
    /// spelling of the mode (minor != 0). Stores the held value.
    void SetFromSemitone(int s, int minor, int heldValue);
    /// Writes s with the letter 1-7 (C = 1) in the key; keeps the default spelling when the letter
    /// would need more than a double accidental.
    void SetFromSemitoneAndLetter(int s, int letter, const Tonleiter& key, int heldValue);
    /// Writes s so that its absolute accidental (key signature included) is `accidental` (-2..2),
    /// moving to the neighbouring degree when the default spelling has another one. Held value 0.
    void SetFromSemitoneWithAccidental(int s, const Tonleiter& key, int accidental);

    // --- staff position ------------------------------------------------------------------------------
    /// The staff position and the accidental to print for voice 0-3 (voices 0 and 1 on the upper
    /// staff). `keyAlterations` holds the key's alteration of each degree (index degree - 1);
    /// `barAccidentals` the accidental in force in the bar for each degree, read and updated.
    /// The accidental is 0 (none), 3 (natural sign) or the absolute alteration. Nothing for a rest.
    void GetStaffPosition(const Tonleiter& key, const int8_t keyAlterations[7], int8_t barAccidentals[7],
                          int voice, int& accidental, int& staffPosition) const;

    // --- scale steps ---------------------------------------------------------------------------------
    /// Diatonic steps from this note to `other`.
    int StepsTo(const Note& other) const { return other.degree - degree + 7 * (other.octave - octave); }
    /// Moves the degree by n scale steps, carrying into the octave.
    void TransposeSteps(int n);
    /// `TransposeSteps`; a move (n != 0) also clears the alteration.
    void TransposeStepsNatural(int n);

    // --- two-voice tests -----------------------------------------------------------------------------
    /// The kind of parallel motion between voice i (this note now, `previousI` before) and voice j
    /// (`currentJ` now, `previousJ` before); `fourths` also reports fourths. One of ParallelKindValue.
    int ParallelKind(const Note& previousI, const Note& currentJ, const Note& previousJ, const Tonleiter& key,
                     bool fourths) const;
    /// `ParallelKind` on semitone numbers already computed (-1 a rest).
    static int ParallelKindOfSemitones(int currentI, int previousI, int currentJ, int previousJ,
                                       bool fourths);
    /// True when the interval to `other` reduced to one octave is a second, a tritone or a seventh.
    /// Callers test for rests first: a rest counts with its semitone number -1.
    bool IsDissonantWith(const Note& other, const Tonleiter& key) const;

    /// Equal degree, alteration and octave; the held value is not compared.
    bool operator==(const Note& other) const {
        return degree == other.degree && alteration == other.alteration && octave == other.octave;
    }
    bool operator!=(const Note& other) const { return !(*this == other); }

    /// Test output: "(degree octave alteration held)" and a line end.
    void Dump(std::ostream& out) const;
};
