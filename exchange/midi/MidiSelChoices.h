// The choices of the MIDI track-selection dialog as lists and mappings: keys, metre, anacrusis, stretch
// and the chord-note strategies of each voice.
#pragma once

#include <string>
#include <vector>

namespace midisel {

/// The 30 keys of the key list, C flat major to A sharp minor.
const std::vector<std::string>& KeyTexts();
/// The key list's entry of a key (-7..7) and mode: key + 7 + 15 for minor.
int KeyEntry(int sharps, bool minor);
/// The key and mode of a key list entry (0-29).
void KeyOfEntry(int entry, int& sharps, bool& minor);

/// The numerator list "1" ... "16": its entry for a numerator, "4" for one it cannot show.
int NumeratorEntry(int numerator);
/// The denominator list "1", "2", "4", "8", "16": 1 gives "1", 2-3 "2", 4-6 "4", 7-12 "8", 13-20
/// "16", anything else "4".
int DenominatorEntry(int denominator);
/// What the lists show: entry + 1, and 2 to the power of the entry.
int NumeratorOfEntry(int entry);
int DenominatorOfEntry(int entry);

/// The anacrusis list: 64 entries for 0 to 63 32nd notes, the plain values by name.
std::vector<std::string> AnacrusisTexts();
/// The stretch list "1", "1.5", "2", "3", "4" and the factor of an entry (2, 3, 4, 6, 8; 2 otherwise).
const std::vector<std::string>& StretchTexts();
int StretchOfEntry(int entry);

/// The strategy list of voice v (0 soprano ... 3 bass): the eight ranks in a chord, then 48 target
/// pitches from the top of octave 7 - v down (entry 8 + e stands for key 95 - 12 v - e).
std::vector<std::string> StrategyTexts(int voice);
/// A target pitch as the strategy list writes it: the letter ("H" for B natural, a black key with the
/// letter below it and "#"), a blank, and the octave digit (key div 12), four characters.
std::string PitchEntryText(int key);
/// The target key of a strategy entry of voice v; -1 for the ranks 0-7.
int StrategyKey(int voice, int entry);

/// The vertical bar's range over the rows: 1 to the larger of (count - 4) and 1.
int RowScrollMaximum(int trackCount);

} // namespace midisel
