// Figured-bass figure texts: number and accidental, and the natural pitches the figures count from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Figure numbers outside 1..kMaxFigureNumber are ignored wherever figures are read.
inline constexpr int kMaxFigureNumber = 100;
/// A figured-bass chord has at most this many tones.
inline constexpr int kMaxFigureChordTones = 5;

/// Splits a figure into its number (the run of leading decimal digits) and its suffix (the rest).
void SplitFigure(const std::string& figure, std::string& number, std::string& suffix);

/// The value of a figure's number text when it lies in 1..kMaxFigureNumber; nothing for an empty
/// text, zero or a larger number, however many digits it has.
std::optional<int> ParseFigureNumber(std::string_view numberText);

/// Natural pitch of an absolute diatonic step: its major-scale semitone within the octave plus
/// 12 per octave, plus 12 (step 0 is C with pitch 12). Wide, so that no step can overflow it.
int64_t NaturalPitchOfStep(int64_t step);

/// Semitones from the natural note of `bassStep` to that of the interval `number` above it
/// (1 the bass itself, 3 the third): the distance of the natural letters.
int NaturalFigureDistance(int bassStep, int number);

/// The accidental suffix of a figure for an alteration -2..2: "bb", "b", "N", "#", "x"; empty outside.
std::string FigureSuffixFor(int alteration);
