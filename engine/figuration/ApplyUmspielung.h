// The figuration of one harmony written into the note grids: passing and neighbour notes (in the
// composer's style also suspensions, chromatic approaches and anticipations).
#pragma once

class Satzkontext;
struct Note;

/// Writes the figuration chosen for feature record `index` (its `Umspielungstyp` per voice) into the
/// grids of every voice but the melody voice, between this harmony and the next. Nothing happens for
/// the last record, when the harmony does not last exactly one harmonic-rhythm step or when the melody
/// rests where the next harmony starts. A candidate note that makes a forbidden interval with another
/// voice (`IsForbiddenPassingNote`) is not written; the next harmony's note then still starts anew.
///
/// Figuration types: 1 passing note down into a third up, 2 passing note up into a third down, 3 upper
/// and 4 lower neighbour of a repeated note; the style named `ComposerStyleName` widens 1-4 and adds
/// 5 (upper auxiliary on the beat), 6 and 7 (chromatic lower and upper approach) and 8 (anticipation).
void ApplyUmspielung(Satzkontext& context, int index);

/// True when `note` placed in `voice` at grid index `passingTime` makes a forbidden interval with another
/// voice as the voice moves between its note at grid index `time` and `note`: a unison or second
/// against the other voice at `passingTime`, or, against a voice that moves at the later of the two
/// times (from what it sounds in the unit before), parallel unisons, octaves, seconds, tritones, fifths
/// or sevenths (the composer style allows parallel major seconds and minor sevenths), or a diminished
/// fifth into a perfect one; the interval is read between the two voices whichever lies above. A voice
/// that holds its pitch and a passing voice that keeps its pitch are not judged; a rest on either side
/// makes no parallel, but a voice that enters after a rest still makes a unison or second with the note.
bool IsForbiddenPassingNote(const Satzkontext& context, int voice, int time, const Note& note,
                            int passingTime);
