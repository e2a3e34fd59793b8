// The words of a request file and the values they stand for.
#include "exchange/requests/RequestWords.h"

#include <utility>

namespace {

/// One word and its value; every table compares exactly (case-sensitive).
using WordValue = std::pair<std::string_view, int>;

// Scans the table from the front and returns the first match. N is deduced from the array, so a
// table can grow without a separate count. Since case matters, "Half" misses "half" and yields
// `otherwise`.
template <std::size_t N>
int Lookup(const WordValue (&table)[N], std::string_view word, int otherwise) {
    for (const auto& [text, value] : table) {
        if (text == word) {
            return value;
        }
    }
    return otherwise;
}

// Read in both directions, by word and by number, so the values must stay unique as well as the
// words.
constexpr WordValue kMelodyVoices[] = {{"soprano", 0}, {"alto", 1}, {"tenor", 2}, {"bass", 3}};

constexpr WordValue kRepresentations[] = {
    {"function theory", 0}, {"roman numeral", 1}, {"chord theory", 2}, {"jazz", 3}, {"figured bass", 4}};

constexpr WordValue kNoteValues[] = {{"dotted half", 12}, {"half", 8},          {"dotted quarter", 6},
                                     {"quarter", 4},      {"dotted eighth", 3}, {"eighth", 2},
                                     {"sixteenth", 1}};

constexpr WordValue kStrategies[] = {{"best solution", 0}, {"alternative solutions", 1}};

constexpr WordValue kCadences[] = {{"overall", 0}, {"at phrase end", 1}, {"never", 2}};

// The jazz schema has no word here; it is reached through the fallback of ChordSchemeWord.
constexpr WordValue kChordSchemes[] = {{"baroque style", 0}, {"romantic style", 1}, {"classical style", 2}};

constexpr int kQuarter = 4;
constexpr int kJazzScheme = 3;

} // namespace

int MelodyVoiceWord(std::string_view word) {
    return Lookup(kMelodyVoices, word, 0);
}

// The view points into a string literal of the table, so it stays valid after the return.
std::string_view VoiceWordOf(int v) {
    for (const auto& [text, value] : kMelodyVoices) {
        if (value == v) {
            return text;
        }
    }
    return {};
}

std::optional<int> ChordRepresentationWord(std::string_view word) {
    // Tested before the lookup, which would turn "none" into 0 and so into function theory
    // symbols.
    if (word == "none") {
        return std::nullopt;
    }
    return Lookup(kRepresentations, word, 0);
}

int NoteValueWord(std::string_view word) {
    return Lookup(kNoteValues, word, kQuarter);
}

int StrategyWord(std::string_view word) {
    return Lookup(kStrategies, word, 0);
}

int CadenceWord(std::string_view word) {
    // Falls back to the middle entry, not to 0 as the strategy does.
    return Lookup(kCadences, word, 1);
}

int NarrowRangeWord(std::string_view word) {
    return word == "true" ? 1 : 0;
}

int ChordSchemeWord(std::string_view word) {
    return Lookup(kChordSchemes, word, kJazzScheme);
}
