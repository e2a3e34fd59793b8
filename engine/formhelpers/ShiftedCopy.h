// A canon or fugue entry: a section of a voice appended to it again, shifted by steps, adapted to the
// answer's mode, optionally augmented and answered tonally.
#pragma once

class Satzkontext;

/// What `CopyVoiceShifted` copies and how.
struct ShiftedCopyRequest {
    bool tonal = false;      ///< tonal answer: the subject's dominant is answered by the tonic
    int minor = 0;           ///< mode of the entry (minor flag)
    int steps = 0;           ///< diatonic steps added to every note
    bool changeMode = false; ///< the entry is in the other mode (its caller sets the score's key to it)
    bool augment = false;    ///< every length doubled
    bool invert = false;     ///< the subject inverted: each step mirrored around its first note's step
    int voice = 0;           ///< the voice that is copied and receives the copy
    int delay = 0;           ///< time units by which the entry follows the subject
    int endTime = 0;         ///< end of the copied material in time units
    int firstIndex = 0;      ///< first element copied
    int lastIndex = 0;       ///< element after the last one copied
};

/// Appends elements firstIndex .. lastIndex - 1 of the request's voice to that voice as one entry: a
/// rest first brings the entry onto the harmonic-rhythm grid; with `invert` every note's diatonic step
/// is first mirrored around the step of the first copied note (durations kept); every note is moved by
/// the steps, its
/// modal degrees (third, sixth, seventh) adapted to the entry's mode, and with `tonal` the subject's
/// dominant answered by the tonic; the last note gets a fermata. Notes are written with their pitch
/// and a sign that states it outright (so `CVarnelDoc::ApplyAccidentals`(0) derives the same).
///
/// `end` is the end of the voice's material before the call and grows by the entry; `start` receives
/// where the entry's material begins. Nothing happens without a document, for a voice outside 0-3, a
/// harmonic-rhythm step or bar of 0 units or less.
void CopyVoiceShifted(Satzkontext& context, const ShiftedCopyRequest& request, int& start, int& end);
