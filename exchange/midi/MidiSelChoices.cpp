// The lists and mappings of the MIDI track-selection dialog.
#include "exchange/midi/MidiSelChoices.h"

#include "model/app/StringTable.h"

#include <algorithm>

namespace midisel {

namespace {

// Translates between positions in the dialog's lists and the values they stand for: key and mode,
// metre, anacrusis, stretch and chord-note strategy. The order of a list is its encoding, so a
// list's texts and the function that maps its entries must change together. StrategyTexts asks
// StrategyKey for each pitch and PitchEntryText for its name, so the two cannot drift apart.
// Nothing is kept between calls except two constant text lists, built on first use.
constexpr int kKeysPerMode = 15;
constexpr int kRankEntries = 8;
constexpr int kPitchEntries = 48;
constexpr int kTopTargetKey = 95;
// The eight rank texts are loaded by consecutive ids from here, so the last one is 32859.
constexpr int kFirstRankText = 32852;
/// Anacrusis entries named by a string: 0, 1, 2, 4, 8, 16 and 32 32nd notes.
constexpr struct {
    int value;
    int text;
} kNamedAnacruses[] = {{0, 32846}, {1, 32847}, {2, 32848}, {4, 32849}, {8, 32850}, {16, 32851}, {32, 32872}};
constexpr const char* kPitchNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ",
                                         "F#", "G ", "G#", "A ", "A#", "H "};

} // namespace

const std::vector<std::string>& KeyTexts() {
    static const std::vector<std::string> keys = {
        "C flat maj", "G flat maj", "D flat maj", "A flat maj", "E flat maj", "B flat maj",
        "F maj",      "C maj",      "G maj",      "D maj",      "A maj",      "E maj",
        "B maj",      "F# maj",     "C# maj",     "A flat min", "E flat min", "B flat min",
        "F min",      "C min",      "G min",      "D min",      "A min",      "E min",
        "B min",      "F# min",     "C# min",     "G# min",     "D# min",     "A# min"};
    return keys;
}

int KeyEntry(int sharps, bool minor) {
    // Entry 7 of a mode has no accidentals, so A minor is 0 + 7 + 15 = 22. The clamp keeps an
    // extreme key from spilling into the other mode's half.
    return std::clamp(sharps, -7, 7) + 7 + (minor ? kKeysPerMode : 0);
}

void KeyOfEntry(int entry, int& sharps, bool& minor) {
    entry = std::clamp(entry, 0, 2 * kKeysPerMode - 1);
    minor = entry / kKeysPerMode != 0;
    sharps = entry % kKeysPerMode - 7;
}

int NumeratorEntry(int numerator) {
    return numerator >= 1 && numerator <= 16 ? numerator - 1 : 3;
}

int DenominatorEntry(int denominator) {
    if (denominator == 1) {
        return 0;
    }
    if (denominator >= 2 && denominator <= 3) {
        return 1;
    }
    if (denominator >= 4 && denominator <= 6) {
        return 2;
    }
    if (denominator >= 7 && denominator <= 12) {
        return 3;
    }
    if (denominator >= 13 && denominator <= 20) {
        return 4;
    }
    return 2;
}

int NumeratorOfEntry(int entry) {
    return std::clamp(entry, 0, 15) + 1;
}

int DenominatorOfEntry(int entry) {
    return 1 << std::clamp(entry, 0, 4);
}

std::vector<std::string> AnacrusisTexts() {
    std::vector<std::string> texts;
    for (int value = 0; value < 64; ++value) {
        std::string text = std::to_string(value);
        // The position in the list is itself the number of 32nd notes; a name replaces only the
        // text.
        for (const auto& named : kNamedAnacruses) {
            if (named.value == value) {
                text = LoadStringText(named.text);
            }
        }
        texts.push_back(text);
    }
    return texts;
}

const std::vector<std::string>& StretchTexts() {
    static const std::vector<std::string> texts = {"1", "1.5", "2", "3", "4"};
    return texts;
}

int StretchOfEntry(int entry) {
    // Factors are twice the stretch shown, which keeps 1.5 a whole number: entry 1 gives 3.
    static constexpr int kFactors[] = {2, 3, 4, 6, 8};
    return entry >= 0 && entry < 5 ? kFactors[entry] : 2;
}

std::string PitchEntryText(int key) {
    if (key < 0) {
        return std::string();
    }
    // Key 61 gives 61 % 12 = 1 and 61 / 12 = 5, so "C# 5".
    return std::string(kPitchNames[key % 12]) + " " + std::to_string(key / 12);
}

std::vector<std::string> StrategyTexts(int voice) {
    std::vector<std::string> texts;
    for (int k = 0; k < kRankEntries; ++k) {
        texts.emplace_back(LoadStringText(kFirstRankText + k));
    }
    for (int e = 0; e < kPitchEntries; ++e) {
        texts.push_back(PitchEntryText(StrategyKey(voice, kRankEntries + e)));
    }
    return texts;
}

int StrategyKey(int voice, int entry) {
    if (entry < kRankEntries || entry >= kRankEntries + kPitchEntries) {
        return -1;
    }
    // Each lower voice starts an octave further down. For voice 3, entry 8 is 95 - 36 - 0 = 59 and
    // entry 55 is 59 - 47 = 12, so no listed pitch is negative.
    return kTopTargetKey - 12 * std::clamp(voice, 0, 3) - (entry - kRankEntries);
}

int RowScrollMaximum(int trackCount) {
    return std::max(trackCount - 4, 1);
}

} // namespace midisel
