// Voice doubling: a second voice that follows the melody at a diatonic interval, fitted to the
// harmonies of the working context and kept inside its range.
#pragma once

#include "model/values/Note.h"

class Ambitus;
class Satzkontext;
struct Harmonie;

/// Writes the grid of one voice of a working context as a doubling of the application's melody voice.
/// The interval is given in diatonic steps (1 a second .. 7 an octave) and placed above or below by
/// the distance of the two voices' range middles. At each harmony change the doubled note is fitted to
/// the harmony's chord tones (or moved by a step when it is none), and every note is moved by octaves
/// into the doubled voice's range.
///
/// The object observes the context and the ranges (never owns them); the constructor does the work.
class Stimmverdopplung {
public:
    /// Doubles the melody voice into `doubledVoice` over [start, end) of the context's grids. Nothing
    /// happens when there is no melody voice, when the doubled voice is the melody voice or outside
    /// 0-3, or when the context or the ranges are missing.
    Stimmverdopplung(Satzkontext* context, const Ambitus* range, signed char doubledVoice, int steps,
                     int start, int end);

    /// The signed step distance from the melody to the doubled voice: `steps` plus 7 for every whole
    /// octave between the two range middles (at most 12 octaves, for damaged ranges), negative when
    /// the doubled voice lies lower.
    static int DoublingDistance(int steps, const Ambitus& range, int melodyVoice, int doubledVoice);

    /// Gives the note the alteration of the harmony's chord tone on its degree (in the context key);
    /// false, and the note unchanged, when no chord tone has that degree.
    bool FitChordTone(Note& note, const Harmonie& harmony) const;

private:
    /// The doubled note for one melody note (not a rest). `previous` is the doubled unit before when
    /// the melody note continues there, else null; `newHarmony` the harmony that starts at this unit,
    /// else null; `harmony` the harmony in force (null: none).
    Note DoubleUnit(const Note& melody, const Note* previous, const Harmonie* newHarmony,
                    const Harmonie* harmony, int s) const;
    /// The doubled note for a melody onset at a harmony change: moved by s steps, or by one step more
    /// or less when that fits the harmony and s does not.
    Note FitAtHarmonyChange(const Note& melody, int s, const Harmonie& harmony) const;
    /// Moves the note by octaves into the range of the doubled voice.
    void PlaceInRange(Note& note) const;

    Satzkontext* context_ = nullptr;
    const Ambitus* range_ = nullptr;
    int doubledVoice_ = 0;
};
