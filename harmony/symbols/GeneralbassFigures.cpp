// Figured-bass figures and chords: figures written for a chord over a bass note, the chord read back
// from the figures, and natural signs kept in meaning when the bass note changes letter.
#include "harmony/symbols/GeneralbassFigures.h"

#include "harmony/symbols/BassNoteSource.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "model/values/KeyTables.h"
#include "platform/Assert.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Interval steps above the bass that figures can name: numbers 1..100.
constexpr int kMaxIntervalSteps = kMaxFigureNumber - 1;

constexpr int kOctaveSteps = 0;
constexpr int kThirdSteps = 2;
constexpr int kFourthSteps = 3;
constexpr int kFifthSteps = 4;
constexpr int kSixthSteps = 5;

int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int StepClass(int64_t step) {
    return static_cast<int>(step - 7 * FloorDiv(step, 7));
}

// An alteration measured against a natural note in some octave, moved to its nearest octave
// equivalent; the notes of a score land in -2..2.
int OctaveAlteration(int64_t difference) {
    const int pitchClass = static_cast<int>(((difference % 12) + 12) % 12);
    return pitchClass > 6 ? pitchClass - 12 : pitchClass;
}

bool BeginsWith(const std::string& text, char first) {
    return !text.empty() && text.front() == first;
}

// The alteration of a figure's tone: the key signature's, changed by the suffix; a natural sign
// cancels the signature. An unknown suffix leaves the signature's alteration.
int FigureToneAlteration(const std::string& suffix, int keyAlteration) {
    if (suffix == "N") {
        return 0;
    }
    if (suffix == "#" || suffix == "+") {
        return keyAlteration + 1;
    }
    if (suffix == "x") {
        return keyAlteration + 2;
    }
    if (suffix == "b") {
        return keyAlteration - 1;
    }
    if (suffix == "bb") {
        return keyAlteration - 2;
    }
    return keyAlteration;
}

// The figures written so far for a chord, and where the plain (unaltered) octave, third and fifth
// stand, so that the implied ones can be left out afterwards.
struct FigureWriting {
    std::vector<std::string> figures;
    std::optional<std::size_t> plainOctave;
    std::optional<std::size_t> plainThird;
    std::optional<std::size_t> plainFifth;
    bool sawFourth = false; // a fourth keeps the third written, as in 4 over 3
    bool sawSixth = false;  // a sixth keeps the fifth written, as in 6 over 5
};

// The pitch reference of the bass: its natural note and its own alteration.
struct BassReference {
    int64_t bassStep = 0;
    int bassAlteration = 0;
    int64_t referencePitch = 0;
};

// Writes the figure of one chord tone. A tone that needs three or more semitones of alteration
// against the signature is written as the neighbouring interval instead. A tone whose interval
// leaves 1..100 has no figure.
void WriteToneFigure(const BassReference& bass, const int8_t keyAlterations[7], int steps, int semitones,
                     FigureWriting& writing) {
    int64_t h = steps;
    int alteration = 0;
    int keyAlteration = 0;
    // Each move changes the signature-relative alteration by at least one in the wanted direction,
    // and the interval bound ends the walk for absurd semitone values.
    while (h >= 0 && h <= kMaxIntervalSteps) {
        const int64_t tone = bass.bassStep + h;
        int64_t natural = NaturalPitchOfStep(tone) - bass.referencePitch;
        if (h == 0) {
            natural += bass.bassAlteration;
        }
        const int64_t needed = semitones - natural;
        keyAlteration = keyAlterations[StepClass(tone)];
        const int64_t relative = needed - keyAlteration;
        if (relative >= 3) {
            ++h;
        } else if (relative < -2) {
            --h;
        } else {
            alteration = static_cast<int>(needed);
            break;
        }
    }
    if (h < 0 || h > kMaxIntervalSteps) {
        return;
    }
    std::string figure = std::to_string(h + 1);
    const std::size_t position = writing.figures.size();
    if (h != 0 && keyAlteration != alteration) {
        figure += alteration == 0 ? std::string("N") : FigureSuffixFor(alteration - keyAlteration);
    } else if (h == kOctaveSteps) {
        writing.plainOctave = position;
    } else if (h == kThirdSteps) {
        writing.plainThird = position;
    } else if (h == kFifthSteps) {
        writing.plainFifth = position;
    }
    writing.sawFourth = writing.sawFourth || h == kFourthSteps;
    writing.sawSixth = writing.sawSixth || h == kSixthSteps;
    writing.figures.push_back(std::move(figure));
}

// Leaves out the implied plain fifth, third and octave; returns whether the fifth was left out.
bool RemoveImpliedFigures(FigureWriting& writing) {
    std::vector<bool> remove(writing.figures.size(), false);
    const bool fifthRemoved = writing.plainFifth.has_value() && !writing.sawSixth;
    if (fifthRemoved) {
        remove[*writing.plainFifth] = true;
    }
    if (writing.plainThird.has_value() && !writing.sawFourth) {
        remove[*writing.plainThird] = true;
    }
    if (writing.plainOctave.has_value()) {
        remove[*writing.plainOctave] = true;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < writing.figures.size(); ++i) {
        if (!remove[i]) {
            kept.push_back(std::move(writing.figures[i]));
        }
    }
    writing.figures = std::move(kept);
    return fifthRemoved;
}

// The usual short forms of the seventh-chord inversions ("2" for 6-4-2, "4-3" for 6-4-3), and a
// leading "1" or a trailing "5" where the short form would otherwise be read as more than was written.
void AbbreviateFigures(std::vector<std::string>& figures, bool fifthRemoved) {
    if (figures.size() == 3) {
        if (BeginsWith(figures[0], '2') && figures[1] == "4" && figures[2] == "6") {
            figures.resize(1);
        } else if (BeginsWith(figures[0], '2') && BeginsWith(figures[1], '4') && figures[2] == "6") {
            figures.pop_back();
        } else if (BeginsWith(figures[0], '3') && BeginsWith(figures[1], '4') && figures[2] == "6") {
            figures.pop_back();
        }
    } else if (figures.size() == 2) {
        if ((BeginsWith(figures[0], '2') || BeginsWith(figures[0], '3')) && BeginsWith(figures[1], '4')) {
            figures.insert(figures.begin(), "1");
        }
    } else if (figures.size() == 1 && BeginsWith(figures[0], '2')) {
        if (fifthRemoved) {
            figures.push_back("5");
        } else {
            figures.insert(figures.begin(), "1");
        }
    }
}

// The short forms read back: "2" stands for 6-4-2, "2-4", "3-4" and "b-4" for those with the sixth.
std::vector<std::string> ExpandFigures(const std::vector<std::string>& written) {
    std::vector<std::string> figures = written;
    if (figures.size() == 1 && BeginsWith(figures[0], '2')) {
        figures.push_back("4");
        figures.push_back("6");
    } else if (figures.size() == 2 && BeginsWith(figures[1], '4') &&
               (BeginsWith(figures[0], '2') || BeginsWith(figures[0], '3') || figures[0] == "b")) {
        figures.push_back("6");
    }
    return figures;
}

struct FigureTone {
    int steps = 0;      // interval steps above the bass
    int alteration = 0; // semitones above the natural note of the tone's letter
};

// The tones the figures name, with the implied octave, third and fifth added where no figure
// replaces them, sorted upwards from the bass.
std::vector<FigureTone> CollectFigureTones(const std::vector<std::string>& figures, int bassStep,
                                           int bassPitch, const int8_t keyAlterations[7]) {
    std::array<bool, kMaxFigureNumber> taken{};
    bool impliedThird = true;
    bool impliedFifth = true;
    std::vector<FigureTone> tones;
    for (const std::string& figure : figures) {
        std::string numberText;
        std::string suffix;
        SplitFigure(figure, numberText, suffix);
        if (numberText.empty() && !suffix.empty()) {
            numberText = "3"; // a lone accidental belongs to the third
        }
        const std::optional<int> number = ParseFigureNumber(numberText);
        if (!number.has_value() || *number == 1) {
            continue;
        }
        const int k = *number;
        impliedThird = impliedThird && k != 3 && k != 4 && k != 10 && k != 11;
        impliedFifth = impliedFifth && k != 5 && k != 6 && k != 12 && k != 13;
        const int steps = k - 1;
        if (taken[static_cast<std::size_t>(steps)]) {
            continue;
        }
        taken[static_cast<std::size_t>(steps)] = true;
        const int keyAlteration = keyAlterations[StepClass(int64_t{bassStep} + steps)];
        tones.push_back({steps, FigureToneAlteration(suffix, keyAlteration)});
    }
    const int bassAlteration =
        OctaveAlteration(int64_t{bassPitch} - kMajorScaleSemitones[StepClass(bassStep)]);
    tones.push_back({kOctaveSteps, bassAlteration});
    if (impliedThird && !taken[kThirdSteps]) {
        tones.push_back({kThirdSteps, keyAlterations[StepClass(int64_t{bassStep} + kThirdSteps)]});
    }
    if (impliedFifth && !taken[kFifthSteps]) {
        tones.push_back({kFifthSteps, keyAlterations[StepClass(int64_t{bassStep} + kFifthSteps)]});
    }
    std::stable_sort(tones.begin(), tones.end(),
                     [](const FigureTone& a, const FigureTone& b) { return a.steps < b.steps; });
    return tones;
}

// The interval number of a figure that ends in a natural sign, with its number text; nothing for other
// figures and for numbers outside 1..100.
std::optional<int> FigureNumberForNatural(const std::string& figure, std::string& numberText) {
    if (figure.empty() || figure.back() != 'N') {
        return std::nullopt;
    }
    std::string suffix;
    SplitFigure(figure, numberText, suffix);
    // A lone natural sign belongs to the third, as every lone accidental does.
    return numberText.empty() ? std::optional<int>(3) : ParseFigureNumber(numberText);
}

} // namespace

void SplitFigure(const std::string& figure, std::string& number, std::string& suffix) {
    const auto firstOther =
        std::find_if(figure.begin(), figure.end(), [](char c) { return c < '0' || c > '9'; });
    number.assign(figure.begin(), firstOther);
    suffix.assign(firstOther, figure.end());
}

std::optional<int> ParseFigureNumber(std::string_view numberText) {
    if (numberText.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : numberText) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Saturating just above the limit keeps any run of digits from overflowing.
        value = std::min(value * 10 + (c - '0'), kMaxFigureNumber + 1);
    }
    if (value < 1 || value > kMaxFigureNumber) {
        return std::nullopt;
    }
    return value;
}

int64_t NaturalPitchOfStep(int64_t step) {
    return kMajorScaleSemitones[StepClass(step)] + 12 * FloorDiv(step, 7) + 12;
}

int NaturalFigureDistance(int bassStep, int number) {
    return static_cast<int>(NaturalPitchOfStep(int64_t{bassStep} + number - 1) -
                            NaturalPitchOfStep(bassStep));
}

std::string FigureSuffixFor(int alteration) {
    switch (alteration) {
    case -2:
        return "bb";
    case -1:
        return "b";
    case 0:
        return "N";
    case 1:
        return "#";
    case 2:
        return "x";
    default:
        return {};
    }
}

void CFunktionGeneralbass::SetFromChord(int bassStep, int bassPitch, const Tonart& chordKey,
                                        const std::vector<int>& intervalSteps,
                                        const std::vector<int>& semitones) {
    figures.clear();
    if (intervalSteps.empty() || semitones.empty()) {
        bass_isakkord = 0;
        return;
    }
    bass_isakkord = 1;
    VARNEL_ASSERT(intervalSteps.size() == semitones.size());
    const std::size_t toneCount = std::min(intervalSteps.size(), semitones.size());

    int8_t keyAlterations[7];
    FillKeyAlterations(keyAlterations, chordKey.accidentals);
    BassReference bass;
    bass.bassStep = bassStep;
    const int64_t lowestNatural = NaturalPitchOfStep(int64_t{bassStep} + intervalSteps[0]);
    bass.bassAlteration = OctaveAlteration(bassPitch - lowestNatural);
    bass.referencePitch = lowestNatural + bass.bassAlteration;

    FigureWriting writing;
    for (std::size_t i = 0; i < toneCount; ++i) {
        WriteToneFigure(bass, keyAlterations, intervalSteps[i], semitones[i], writing);
    }
    const bool fifthRemoved = RemoveImpliedFigures(writing);
    AbbreviateFigures(writing.figures, fifthRemoved);
    figures = std::move(writing.figures);
}

void CFunktionGeneralbass::GetChord(int bassStep, int bassPitch, const Tonart& chordKey,
                                    std::vector<int>& intervalSteps, std::vector<int>& semitones) const {
    intervalSteps.clear();
    semitones.clear();
    if (bass_isakkord == 0 || bass_isvorrausnahme != 0) {
        return;
    }
    if (figures.size() == 1 && figures[0] == "0") {
        intervalSteps.push_back(0); // tasto solo: the bass alone
        semitones.push_back(0);
        return;
    }
    int8_t keyAlterations[7];
    FillKeyAlterations(keyAlterations, chordKey.accidentals);
    const std::vector<FigureTone> tones =
        CollectFigureTones(ExpandFigures(figures), bassStep, bassPitch, keyAlterations);
    const auto pitchOf = [bassStep](const FigureTone& tone) {
        return NaturalPitchOfStep(int64_t{bassStep} + tone.steps) + tone.alteration;
    };
    const int64_t lowest = pitchOf(tones.front());
    const std::size_t count = std::min(tones.size(), static_cast<std::size_t>(kMaxFigureChordTones));
    for (std::size_t i = 0; i < count; ++i) {
        intervalSteps.push_back(tones[i].steps);
        semitones.push_back(static_cast<int>(pitchOf(tones[i]) - lowest));
    }
}

void CFunktionGeneralbass::SaveFigureIntervals(const BassNoteSource& document) {
    intervals.clear();
    int bassStep = -1;
    int bassPitch = -1;
    document.GetBassNoteAt(systemLine, x, IsPlainChord(), bassStep, bassPitch);
    if (bassStep < 0 || bassPitch < 0) {
        return;
    }
    for (const std::string& figure : figures) {
        std::string numberText;
        const std::optional<int> number = FigureNumberForNatural(figure, numberText);
        intervals.push_back(number.has_value() ? NaturalFigureDistance(bassStep, *number) : -1);
    }
}

void CFunktionGeneralbass::RestoreFigureAccidentals(const BassNoteSource& document) {
    int bassStep = -1;
    int bassPitch = -1;
    document.GetBassNoteAt(systemLine, x, IsPlainChord(), bassStep, bassPitch);
    if (bassStep < 0 || bassPitch < 0) {
        return;
    }
    const std::size_t count = std::min(figures.size(), intervals.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::string numberText;
        const std::optional<int> number = FigureNumberForNatural(figures[i], numberText);
        if (!number.has_value() || intervals[i] < 0) {
            continue;
        }
        const int difference = intervals[i] - NaturalFigureDistance(bassStep, *number);
        if (difference >= -2 && difference <= 2) {
            figures[i] = numberText + FigureSuffixFor(difference);
        }
    }
}
