// Reading the Roman-numeral chord symbols of the pop progression list into jazz harmony fields.
#include "tools/popstats/PopChord.h"

#include <array>
#include <span>
#include <utility>

namespace {

constexpr std::array<int, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kNaturalMinorScale = {0, 2, 3, 5, 7, 8, 10};

// Longer numerals first, so that "IV" is not read as "I" followed by "V".
constexpr std::array<std::pair<std::string_view, int>, 7> kNumerals = {{
    {"VII", 7},
    {"VI", 6},
    {"V", 5},
    {"IV", 4},
    {"III", 3},
    {"II", 2},
    {"I", 1},
}};

/// A suffix of the symbol and the two suffix texts of the jazz name it becomes. Only texts whose
/// quality word and extension tokens the jazz chord-tone routine knows are listed.
struct SuffixRow {
    std::string_view suffix;
    std::string_view info1;
    std::string_view info2;
};

constexpr std::array<SuffixRow, 11> kMajorSuffixes = {{
    {"", "", ""},           // major triad
    {"7", "7", ""},         // dominant seventh
    {"maj7", "maj7", ""},   // major seventh
    {"6", "6", ""},         // added sixth
    {"9", "9", ""},         // dominant ninth
    {"sus4", "sus4", ""},   // fourth instead of the third
    {"sus2", "sus2", ""},   // second instead of the third
    {"add9", "add9", ""},   // triad with added ninth
    {"7sus4", "7", "sus4"}, // dominant seventh with the fourth instead of the third
    {"+", "aug", ""},       // augmented triad
    {"maj9", "maj9", ""},   // major seventh with ninth
}};

constexpr std::array<SuffixRow, 7> kMinorSuffixes = {{
    {"", "m", ""},       // minor triad
    {"7", "m7", ""},     // minor seventh
    {"6", "m6", ""},     // minor triad with major sixth
    {"7b5", "m7", "b5"}, // half-diminished seventh
    {"o", "dim", ""},    // diminished triad
    {"o7", "dim7", ""},  // diminished seventh
    {"9", "m9", ""},     // minor seventh with ninth
}};

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The accidental "b" or "#" at the front of text (removed), as semitones.
int TakeAccidental(std::string_view& text) {
    if (!text.empty() && (text.front() == 'b' || text.front() == '#')) {
        const int shift = text.front() == 'b' ? -1 : 1;
        text.remove_prefix(1);
        return shift;
    }
    return 0;
}

// The shift of a pitch above the tonic against a degree of the key's own scale, in -6..5.
int8_t ShiftAgainstScale(int semitones, int degree, bool minor) {
    const int scale = (minor ? kNaturalMinorScale : kMajorScale)[static_cast<std::size_t>(degree - 1)];
    int shift = ((semitones - scale) % 12 + 12) % 12;
    if (shift > 5) {
        shift -= 12;
    }
    return static_cast<int8_t>(shift);
}

int SemitonesOf(int degree, int accidental) {
    return (kMajorScale[static_cast<std::size_t>(degree - 1)] + accidental + 12) % 12;
}

// The Roman numeral at the front of text (removed): its degree and whether it is written in capitals.
bool TakeNumeral(std::string_view& text, int& degree, bool& upper) {
    for (const auto& [numeral, value] : kNumerals) {
        if (text.size() < numeral.size()) {
            continue;
        }
        bool allUpper = true;
        bool allLower = true;
        bool matches = true;
        for (std::size_t i = 0; i < numeral.size(); ++i) {
            matches = matches && ToUpper(text[i]) == numeral[i];
            allUpper = allUpper && IsUpper(text[i]);
            allLower = allLower && !IsUpper(text[i]);
        }
        if (matches && (allUpper || allLower)) {
            degree = value;
            upper = allUpper;
            text.remove_prefix(numeral.size());
            return true;
        }
    }
    return false;
}

} // namespace

Harmonie PopChord::ToHarmonie() const {
    Harmonie harmonie;
    harmonie.ist_jazz = 1;
    harmonie.jazz_base = jazz_base;
    harmonie.jazz_base_shift = jazz_base_shift;
    harmonie.jazz_info1 = jazz_info1;
    harmonie.jazz_info2 = jazz_info2;
    harmonie.jazz_bass = jazz_bass;
    harmonie.jazz_bass_shift = jazz_bass_shift;
    return harmonie;
}

bool PopChord::SameHarmonie(const PopChord& other) const {
    return ToHarmonie() == other.ToHarmonie();
}

std::optional<PopChord> ParsePopChord(std::string_view symbol, bool minor, std::string& error) {
    const std::string quoted = "\"" + std::string(symbol) + "\"";
    std::string_view rest = symbol;
    const int accidental = TakeAccidental(rest);
    int degree = 0;
    bool upper = false;
    if (!TakeNumeral(rest, degree, upper)) {
        error = "chord " + quoted + " has no Roman numeral I-VII (all capitals or all small letters)";
        return std::nullopt;
    }
    const std::size_t slash = rest.find('/');
    const std::string_view suffix = rest.substr(0, slash);
    PopChord chord;
    chord.name = std::string(symbol);
    chord.rootSemitones = SemitonesOf(degree, accidental);
    chord.jazz_base = static_cast<int8_t>(degree);
    chord.jazz_base_shift = ShiftAgainstScale(chord.rootSemitones, degree, minor);
    bool known = false;
    for (const SuffixRow& row :
         upper ? std::span<const SuffixRow>(kMajorSuffixes) : std::span<const SuffixRow>(kMinorSuffixes)) {
        if (row.suffix == suffix) {
            chord.jazz_info1 = std::string(row.info1);
            chord.jazz_info2 = std::string(row.info2);
            known = true;
            break;
        }
    }
    if (!known) {
        error = "chord " + quoted + " has the unknown suffix \"" + std::string(suffix) + "\"";
        return std::nullopt;
    }
    if (slash != std::string_view::npos) {
        std::string_view bass = rest.substr(slash + 1);
        const int bassAccidental = TakeAccidental(bass);
        if (bass.size() != 1 || bass.front() < '1' || bass.front() > '7') {
            error = "chord " + quoted + " needs a bass degree 1-7 after the slash";
            return std::nullopt;
        }
        const int bassDegree = bass.front() - '0';
        chord.jazz_bass = static_cast<int8_t>(bassDegree);
        chord.jazz_bass_shift = ShiftAgainstScale(SemitonesOf(bassDegree, bassAccidental), bassDegree, minor);
    }
    return chord;
}
