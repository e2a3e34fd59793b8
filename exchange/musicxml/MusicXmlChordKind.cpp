// A jazz chord name's suffix as MusicXML describes a chord: a kind and the degrees that differ from it.
#include "exchange/musicxml/MusicXmlChordKind.h"

#include <array>
#include <sstream>
#include <string_view>

namespace {

/// The chord kinds by quality word and number; a number not listed keeps the quality's triad.
struct KindEntry {
    std::string_view quality;
    int number; ///< 0: no number
    const char* kind;
};

constexpr std::array<KindEntry, 22> kKinds{{
    {"", 0, "major"},
    {"", 5, "power"},
    {"", 6, "major-sixth"},
    {"", 7, "dominant"},
    {"", 9, "dominant-ninth"},
    {"", 11, "dominant-11th"},
    {"", 13, "dominant-13th"},
    {"maj", 0, "major-seventh"},
    {"maj", 6, "major-sixth"},
    {"maj", 7, "major-seventh"},
    {"maj", 9, "major-ninth"},
    {"maj", 11, "major-11th"},
    {"maj", 13, "major-13th"},
    {"m", 0, "minor"},
    {"m", 6, "minor-sixth"},
    {"m", 7, "minor-seventh"},
    {"m", 9, "minor-ninth"},
    {"m", 11, "minor-11th"},
    {"m", 13, "minor-13th"},
    {"aug", 7, "augmented-seventh"},
    {"dim", 7, "diminished-seventh"},
    {"dim", 0, "diminished"},
}};

const char* KindOf(std::string_view quality, int number) {
    for (const KindEntry& entry : kKinds) {
        if (entry.quality == quality && entry.number == number) {
            return entry.kind;
        }
    }
    if (quality == "aug") {
        return "augmented";
    }
    if (quality == "dim") {
        return "diminished";
    }
    return quality == "m" ? "minor" : "major";
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

/// The leading digits as a number (at most three of them count); 0 when there are none.
int TakeNumber(std::string_view& text) {
    int number = 0;
    int digits = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        if (digits++ < 3) {
            number = number * 10 + (text.front() - '0');
        }
        text.remove_prefix(1);
    }
    return number;
}

/// Applies one word of the alterations ("b5", "#9", "sus4", "add9", "maj7", "6") to the chord.
void ApplyWord(std::string_view word, bool added, MusicXmlChordKind& chord) {
    if (TakePrefix(word, "sus")) {
        const int number = TakeNumber(word);
        if (number == 2 || number == 4) {
            if (chord.kind == "dominant") {
                chord.degrees.push_back({7, 0, "add"});
            }
            chord.kind = number == 4 ? "suspended-fourth" : "suspended-second";
        }
        return;
    }
    if (TakePrefix(word, "maj")) {
        if (TakeNumber(word) == 7 && chord.kind == "minor") {
            chord.kind = "major-minor";
        }
        return;
    }
    added = TakePrefix(word, "add") || added;
    int alter = 0;
    if (TakePrefix(word, "#")) {
        alter = 1;
    } else if (TakePrefix(word, "b")) {
        alter = -1;
    }
    const int number = TakeNumber(word);
    if (number < 2 || number > 13 || !word.empty()) {
        return; // a word the program does not write: the text shows it
    }
    if (number == 5 && alter == -1 && chord.kind == "minor-seventh") {
        chord.kind = "half-diminished";
    } else if (number == 5 && !added) {
        chord.degrees.push_back({5, alter, "alter"});
    } else {
        chord.degrees.push_back({number, alter, "add"});
    }
}

} // namespace

MusicXmlChordKind MakeMusicXmlChordKind(const std::string& info1, const std::string& info2) {
    MusicXmlChordKind chord;
    chord.text = info1 + info2;
    std::string_view suffix = info1;
    std::string_view quality;
    for (const std::string_view word : {"maj", "m", "aug", "dim"}) {
        if (TakePrefix(suffix, word)) {
            quality = word;
            break;
        }
    }
    chord.kind = KindOf(quality, TakeNumber(suffix));
    // The rest of the suffix and the alterations, as words between blanks, brackets and slashes.
    std::string rest = std::string(suffix) + " " + info2;
    for (char& c : rest) {
        if (c == '(' || c == ')' || c == '/' || c == ',') {
            c = ' ';
        }
    }
    std::istringstream words(rest);
    bool added = false; // "add" standing alone before its number
    for (std::string word; words >> word;) {
        if (word == "add") {
            added = true;
            continue;
        }
        ApplyWord(word, added, chord);
        added = false;
    }
    return chord;
}
