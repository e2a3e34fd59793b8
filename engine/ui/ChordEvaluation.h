// The comparison of a harmony symbol's chord with the notes sounding at its time: what the
// evaluation dialog shows, row by row.
#pragma once

#include <array>
#include <cstdint>
#include <string>

/// One chord tone as the dialog shows it. The texts are empty for a row without tone.
struct EvaluatedTone {
    int pitchClass = -1;  ///< -1 without tone
    std::string name;     ///< "c sharp", ...; empty for an alteration outside -2..2
    std::string position; ///< "Third", ...; "Bass tone" in figured-bass display
    std::string voices;   ///< the letters of the voices sounding it, "S,A"
    std::string comment;  ///< "Ok", "Note missing", ...
};

/// The whole comparison: five tone rows (row 0 the bass tone) and the notes foreign to the chord.
struct ChordEvaluation {
    static constexpr int kRowCount = 5;
    static constexpr int kVoiceCount = 4;

    std::array<EvaluatedTone, kRowCount> rows{};
    /// Per voice: its note is a chord tone, or it sounds none.
    std::array<bool, kVoiceCount> explained{};
    /// The letters and names of the foreign notes, each separated by ", ".
    std::string foreignVoices;
    std::string foreignNames;
};

/// What the comparison reads: the four sounding notes and the symbol's chord tones.
struct EvaluationInput {
    bool figuredBassDisplay = false;
    /// Absolute semitone (middle C 48) of the note each voice S, A, T, B sounds; -1 none.
    std::array<int, ChordEvaluation::kVoiceCount> pitch{-1, -1, -1, -1};
    /// Absolute diatonic step of those notes (step 0 a C).
    std::array<int, ChordEvaluation::kVoiceCount> step{};
    /// Per chord tone: step class 0-6 (c .. b; outside 0..249 no tone), position in the chord (1 root,
    /// 3 third ...) and alteration in semitones.
    std::array<int, ChordEvaluation::kRowCount> toneStep{-1, -1, -1, -1, -1};
    std::array<int, ChordEvaluation::kRowCount> toneType{};
    std::array<int, ChordEvaluation::kRowCount> toneAlteration{};
};

/// The name of a note: "c 2flat" .. "b 2sharp" by alteration -2..2 and step class 0-6; empty outside.
std::string NoteName(int alteration, int stepClass);

/// Compares the chord with the sounding notes.
ChordEvaluation EvaluateChord(const EvaluationInput& input);
