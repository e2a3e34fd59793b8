// The words of a request file and the values they stand for.
#pragma once

#include <optional>
#include <string_view>

/// Melody voice of "melody-voice": "soprano" 0, "alto" 1, "tenor" 2, "bass" 3; anything else 0.
int MelodyVoiceWord(std::string_view word);
/// The word of voice 0-3 ("soprano" to "bass"); empty for any other number.
std::string_view VoiceWordOf(int v);

/// Display mode of "chord-representation": "function theory" 0, "roman numeral" 1, "chord theory" 2,
/// "jazz" 3, "figured bass" 4; nothing for "none" (no symbols in the result); any other word 0.
std::optional<int> ChordRepresentationWord(std::string_view word);

/// Sixteenths of a note-value word: "dotted half" 12, "half" 8, "dotted quarter" 6, "quarter" 4,
/// "dotted eighth" 3, "eighth" 2, "sixteenth" 1; any other word 4.
int NoteValueWord(std::string_view word);

/// "strategy": "best solution" 0, "alternative solutions" 1; any other word 0.
int StrategyWord(std::string_view word);

/// "insert-cadences": "overall" 0, "at phrase end" 1, "never" 2; any other word 1.
int CadenceWord(std::string_view word);

/// "prefer-narrow-range": "true" 1, anything else 0.
int NarrowRangeWord(std::string_view word);

/// "chord-scheme": "baroque style" 0, "romantic style" 1, "classical style" 2; any other word 3 (jazz).
int ChordSchemeWord(std::string_view word);
