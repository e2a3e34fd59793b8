// The comparison of a harmony symbol's chord with the notes sounding at its time.
#include "engine/ui/ChordEvaluation.h"

#include "model/app/StringTable.h"
#include "model/values/KeyTables.h"

#include <algorithm>

namespace {

// Matches chord tones with sounding notes by pitch class, so octave and spelling do not decide
// whether a tone is present; spelling only affects the row's comment. EvaluateChord finds the
// lowest pitch and marks silent voices as explained, then EvaluateRow fills each row and marks the
// voices that sound its tone. Voices still unmarked after the last row are the foreign notes, so
// that pass has to come last.
constexpr char kVoiceLetters[] = "SATB";
constexpr int kLastToneStep = 249;
constexpr int kFirstTypeText = 32825; // + type 1-10: "Tonic" .. "Tenth"
constexpr int kLastType = 10;
constexpr int kBassToneText = 33222;
constexpr int kNoteMissing = 33122;
constexpr int kNotInBass = 33123;
constexpr int kDoubledThird = 33124;
constexpr int kEnharmonicConfusion = 33125;
/// The note names stand in the string table by alteration (-2..2) and then step (c .. b).
constexpr int kFirstNoteName = 43800;

int StepClass(int step) {
    // The remainder of a negative number is negative in C++, hence the added 7: step -1 gives -1,
    // then 6, the b below step 0.
    return ((step % 7) + 7) % 7;
}

int PitchClass(int pitch) {
    return ((pitch % 12) + 12) % 12;
}

void Append(std::string& text, const std::string& part, const char* separator) {
    if (!text.empty()) {
        text += separator;
    }
    text += part;
}

/// The position text of a chord tone.
std::string PositionText(const EvaluationInput& input, int row) {
    if (input.figuredBassDisplay) {
        return row == 0 ? LoadStringText(kBassToneText) : "";
    }
    const int type = input.toneType[static_cast<std::size_t>(row)];
    // The type is bounded so that no unrelated string is loaded; type 3 reads string 32828.
    return type >= 1 && type <= kLastType ? LoadStringText(kFirstTypeText + type) : "";
}

void EvaluateRow(const EvaluationInput& input, int row, int lowestPitch, ChordEvaluation& result) {
    const auto k = static_cast<std::size_t>(row);
    EvaluatedTone& tone = result.rows[k];
    const int step = input.toneStep[k];
    // A row without tone keeps its defaults, pitch class -1 and empty texts.
    if (step < 0 || step > kLastToneStep) {
        return;
    }
    const int stepClass = StepClass(step);
    const int alteration = input.toneAlteration[k];
    // E flat is step class 2 with alteration -1: 4 - 1 + 12 = 15, pitch class 3.
    tone.pitchClass = PitchClass(kMajorScaleSemitones[stepClass] + alteration + 12);
    tone.name = NoteName(alteration, stepClass);
    tone.position = PositionText(input, row);
    int sounding = 0;
    bool misspelled = false;
    for (int v = 0; v < ChordEvaluation::kVoiceCount; ++v) {
        const auto voice = static_cast<std::size_t>(v);
        if (input.pitch[voice] < 0 || PitchClass(input.pitch[voice]) != tone.pitchClass) {
            continue;
        }
        // Set before the spelling is looked at, so a misspelled chord tone is not listed as
        // foreign.
        result.explained[voice] = true;
        Append(tone.voices, std::string(1, kVoiceLetters[v]), ",");
        ++sounding;
        // One wrongly spelled voice is enough: d sharp shares pitch class 3 with e flat but has
        // step class 1 instead of 2.
        misspelled = misspelled || StepClass(input.step[voice]) != stepClass;
    }
    // Only one comment fits, and the first match wins: a doubled third that is also misspelled
    // reports just the doubling.
    if (sounding == 0) {
        tone.comment = LoadStringText(kNoteMissing);
    } else if (row == 0 && PitchClass(lowestPitch) != tone.pitchClass) {
        tone.comment = LoadStringText(kNotInBass);
    } else if (input.toneType[k] == 3 && sounding > 1) {
        tone.comment = LoadStringText(kDoubledThird);
    } else if (!misspelled) {
        tone.comment = "Ok";
    } else {
        tone.comment = LoadStringText(kEnharmonicConfusion);
    }
}

} // namespace

std::string NoteName(int alteration, int stepClass) {
    if (alteration < -2 || alteration > 2 || stepClass < 0 || stepClass > 6) {
        return {};
    }
    // Each alteration has a block of seven names: c sharp is 43800 + 3 * 7 + 0 = 43821.
    return LoadStringText(kFirstNoteName + (alteration + 2) * 7 + stepClass);
}

ChordEvaluation EvaluateChord(const EvaluationInput& input) {
    ChordEvaluation result;
    int lowestPitch = -1;
    for (int v = 0; v < ChordEvaluation::kVoiceCount; ++v) {
        const int pitch = input.pitch[static_cast<std::size_t>(v)];
        result.explained[static_cast<std::size_t>(v)] = pitch < 0;
        // The lowest note is found by pitch, not by voice, so a tenor crossing below the bass
        // counts as the bass note.
        if (pitch >= 0 && (lowestPitch < 0 || pitch < lowestPitch)) {
            lowestPitch = pitch;
        }
    }
    for (int row = 0; row < ChordEvaluation::kRowCount; ++row) {
        EvaluateRow(input, row, lowestPitch, result);
    }
    for (int v = 0; v < ChordEvaluation::kVoiceCount; ++v) {
        const auto voice = static_cast<std::size_t>(v);
        if (result.explained[voice]) {
            continue;
        }
        Append(result.foreignVoices, std::string(1, kVoiceLetters[v]), ", ");
        const int stepClass = StepClass(input.step[voice]);
        // The remainder lies in 0 to 11, and values above 6 are turned into flats: pitch 47
        // written as a c gives 11, then -1, c flat.
        int alteration = PitchClass(input.pitch[voice] - kMajorScaleSemitones[stepClass]);
        alteration = alteration > 6 ? alteration - 12 : alteration;
        // Beyond a double alteration there is no name, so the voice's letter is listed without
        // one.
        if (alteration >= -2 && alteration <= 2) {
            Append(result.foreignNames, NoteName(alteration, stepClass), ", ");
        }
    }
    return result;
}
