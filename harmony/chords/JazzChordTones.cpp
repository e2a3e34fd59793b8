// Chord tones of a jazz chord name: the quality, a tokenizer for the suffix texts, and the written bass.
#include "harmony/chords/JazzChordTones.h"

#include "harmony/chords/ChordDegrees.h"
#include "harmony/chords/KeyLetters.h"
#include "model/values/KeyTables.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

/// The chord quality named at the beginning of the suffix: offsets of degrees 1-7 against the major
/// scale, and whether it is a dominant chord (no quality word).
struct Quality {
    ChordDegrees::Offsets offsets{};
    bool dominant = false;
};

enum class Marker { None, Sus, Add, Maj };

struct Token {
    Marker marker = Marker::None;
    int shift = 0;
    int degree = 0;
};

std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Tested in this order: "maj" before "m". The matched word is removed from the suffix.
Quality TakeQuality(std::string_view& suffix) {
    if (TakePrefix(suffix, "maj")) {
        return Quality{{0, 0, 0, 0, 0, 0, 0}, false};
    }
    if (TakePrefix(suffix, "m")) {
        return Quality{{0, 0, -1, 0, 0, 0, -1}, false};
    }
    if (TakePrefix(suffix, "aug")) {
        return Quality{{0, 0, 0, 0, 1, 0, -1}, false};
    }
    if (TakePrefix(suffix, "dim")) {
        return Quality{{0, 0, -1, 0, -1, -1, -2}, false};
    }
    return Quality{{0, 0, 0, 0, 0, 0, -1}, true};
}

// The leading decimal digits; bounded, so a long run of digits gives a value outside every rule.
int DecimalValue(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value > 1000 ? value : value * 10 + (c - '0');
    }
    return value;
}

// Takes one token off the front of the text: marker, accidental, then the number up to the next blank.
Token TakeToken(std::string_view& text, bool secondText) {
    Token token;
    if (TakePrefix(text, "sus")) {
        token.marker = Marker::Sus;
    } else if (TakePrefix(text, "add")) {
        token.marker = Marker::Add;
    } else if (TakePrefix(text, "maj")) {
        token.marker = Marker::Maj;
    }
    if (token.marker != Marker::None) {
        const std::size_t next = text.find_first_not_of(kBlanks);
        text.remove_prefix(next == std::string_view::npos ? text.size() : next);
    }
    if (TakePrefix(text, "##")) {
        token.shift = 2;
    } else if (TakePrefix(text, "bb")) {
        token.shift = -2;
    } else if (TakePrefix(text, "#")) {
        token.shift = 1;
    } else if (TakePrefix(text, "b")) {
        token.shift = -1;
    }
    const std::size_t blank = text.find_first_of(kBlanks);
    const std::string_view number = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view{} : Trim(text.substr(blank));
    token.degree = DecimalValue(number);
    if (secondText && token.degree == 6) {
        token.degree = 13; // a sixth among the additions is the thirteenth
    }
    return token;
}

// The first rule that fits the token changes the chord.
void ApplyToken(ChordDegrees& chord, const Token& token, const Quality& quality, bool secondText) {
    const int d = token.degree;
    const int s = token.shift;
    if (d < 1 || d > 13) {
        return;
    }
    if (token.marker == Marker::Sus) {
        if (d == 2 || d == 4) {
            chord.ReplaceChordDegree(chord.FindLabel(3), d, s, quality.offsets);
        }
    } else if (token.marker == Marker::Add) {
        chord.AddChordDegree(d, s, quality.offsets);
    } else if (d == 5 && s == 0 && chord.GetCount() > 2 && chord.At(2).label == 5) {
        chord.RemoveChordDegree(3); // a power chord: root and fifth
    } else if (!secondText && d == 11 && quality.dominant && token.marker == Marker::None) {
        chord.RemoveChordDegree(3);
        chord.AddChordDegree(7, 0, quality.offsets);
        chord.AddChordDegree(9, 0, quality.offsets);
        chord.AddChordDegree(11, s, quality.offsets);
    } else if (d >= 2 && d <= 5 && s != 0) {
        chord.ReplaceChordDegree(chord.FindLabel(d), d, s, quality.offsets);
    } else if (d == 6 || d == 7) {
        const bool raiseSeventh = d == 7 && token.marker == Marker::Maj && quality.offsets[6] < 0;
        chord.AddChordDegree(d, raiseSeventh ? s + 1 : s, quality.offsets);
    } else if (d == 9 || d == 11 || d == 13) {
        if (chord.GetCount() <= 3) {
            chord.AddChordDegree(7, 0, quality.offsets);
        }
        chord.AddChordDegree(d, s, quality.offsets);
    }
}

void ReadSuffix(ChordDegrees& chord, std::string_view text, const Quality& quality, bool secondText) {
    text = Trim(text);
    if (!text.empty()) {
        TakePrefix(text, "/");
        TakePrefix(text, "(");
        if (text.ends_with(')')) {
            text.remove_suffix(1);
        }
        text = Trim(text);
    }
    // Every token takes at least one character, so the text's length bounds the loop.
    for (std::size_t guard = text.size() + 1; !text.empty() && guard > 0; --guard) {
        ApplyToken(chord, TakeToken(text, secondText), quality, secondText);
    }
}

} // namespace

bool ComputeJazzFunktionChord(const Tonart& key, int jazz_base, int jazz_base_shift,
                              const std::string& jazz_info1, const std::string& jazz_info2, int jazz_bass,
                              int jazz_bass_shift, ChordSlots& chord) {
    chord.Clear();
    if (jazz_base < 1 || jazz_base > 7) {
        return true; // empty, not convertible, or outside the scale
    }
    const std::array<int, 7>& scale = GetKeyScale(key);
    const int tonic = GetKeyTonicPitchClass(key);
    const int rootStep = WrapModulo(GetKeyTonicStep(key) + jazz_base - 1, 7);
    const int root = WrapModulo(scale[Index(jazz_base - 1)] + tonic + jazz_base_shift, 12);

    std::string_view suffix = jazz_info1;
    const Quality quality = TakeQuality(suffix);
    ChordDegrees degrees({ChordDegrees::Degree{1, quality.offsets[0], false},
                          ChordDegrees::Degree{3, quality.offsets[2], false},
                          ChordDegrees::Degree{5, quality.offsets[4], false}, ChordDegrees::Degree{},
                          ChordDegrees::Degree{}},
                         3);
    ReadSuffix(degrees, suffix, quality, false);
    ReadSuffix(degrees, jazz_info2, quality, true);

    if (jazz_bass >= 1 && jazz_bass <= 7) {
        // The written bass as an interval above the written root: its degree class r and its
        // alteration g against that degree of the major scale.
        const int bassPitch = WrapModulo(scale[Index(jazz_bass - 1)] + tonic + jazz_bass_shift, 12);
        const int r = WrapModulo(jazz_bass - jazz_base, 7);
        const int g = WrapAlteration(bassPitch - root - kMajorSemitones[Index(r)]);
        if (degrees.FindClass(r) >= 0) {
            degrees.RotateToBass(r + 1);
            degrees.StackChordTones(rootStep, root, 0, kMajorSemitones, chord);
            // Exact when the bass tone of the chord sounds the written bass.
            return chord.IsUsed(0) &&
                   WrapModulo(kMajorSemitones[Index(chord.steps[0])] + chord.alterations[0], 12) == bassPitch;
        }
        if (degrees.GetCount() >= ChordSlots::kSlotCount) {
            degrees.StackChordTones(rootStep, root, 0, kMajorSemitones, chord);
            return false;
        }
        degrees.InsertDegree(r + 1, g);
        degrees.RotateToBass(r + 1);
    }
    degrees.StackChordTones(rootStep, root, 0, kMajorSemitones, chord);
    return true;
}
