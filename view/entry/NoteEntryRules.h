// The rules of note entry at the caret: letters to staff lines, note values to lengths, the dotted
// pair, and shortening and lengthening an element.
#pragma once

#include <optional>

namespace entry {

/// The symbol row as the caret and the main frame's current voice name it.
inline constexpr int kSymbolRowVoice = 5;
/// A voice of notes (0-3), or one of them or the symbol row.
inline bool IsVoice(int voice) {
    return voice >= 0 && voice <= 3;
}
inline bool IsVoiceOrSymbolRow(int voice) {
    return IsVoice(voice) || voice == kSymbolRowVoice;
}

/// The length (1/48 units) of a note value code: 1-5 whole to sixteenth note and 6-10 the rests of
/// the same values give 48, 24, 12, 6, 3; 0 for any other code.
int NoteValueLength(int value);
/// True for a note value (1-5), a rest value (6-10).
bool IsNoteValue(int value);
bool IsRestValue(int value);

/// The staff line a letter key enters: A 13, B 14, C 8, D 9, E 10, F 11, G 12, H 14 (B and H are both
/// B); +5 for the tenor and bass (voices 2 and 3), +7 per octave of the shift, +7 more with Shift. No
/// value for a key that is no such letter. The line is not limited further.
std::optional<int> LetterStaffLine(int key, int voice, int octaveShift, bool shift);

/// The length of a note entered with the value, the dot and a modifier: the dot adds half (integer
/// division), then the modifier doubles (> 0) a length of at most 47 or halves (< 0) an even length
/// above 3.
int NoteEntryLength(int value, bool dotted, int modifier);
/// The length of a rest entered with the value (rest or note code), the dot and a modifier: the
/// modifier first (doubling at most 47, halving above 3), then the dot.
int RestEntryLength(int value, bool dotted, int modifier);

/// The dotted pair: the comma key arms it; the next keyboard insertion of a dotted value switches the
/// note value one step shorter for the pair's short note, and the insertion after that switches it back.
struct DottedPair {
    bool armed = false;
    bool secondNote = false;
};
/// The step after an insertion of `length`: the new note value (the given one when unchanged).
/// Armed: a dotted length (its odd part 9) whose trailing zero bits z give c = 5 - z in 1-5 makes the
/// value c (c + 5 while a rest value is chosen) and waits for the second note; armed ends in any case.
/// Waiting for the second note: the value steps back by one code (codes 2-5 and 7-10 only).
int AdvanceDottedPair(DottedPair& pair, int noteValue, int length);

/// The shorten key: 6 becomes 3; above 6 the length is compared with 6, 12, 24, 48, 96 in turn, equal
/// to v gives 3v/4 and below v gives v/2; lengths up to 5 stay. 72, 48, 36, 24, 18, 12, 9, 6, 3.
int ShortenedLength(int length);
/// The lengthen key: 3 becomes 6; from 4 to 48 the length is compared with 3, 6, 12, 24, 48, 96 in
/// turn, equal to v gives 3v/2 and below v gives v; 1, 2 and lengths above 48 stay.
/// 3, 6, 9, 12, 18, 24, 36, 48, 72.
int LengthenedLength(int length);

} // namespace entry
