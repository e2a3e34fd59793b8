// The marks of voice-leading errors: coloured notes and symbols annotated with the error texts.
#pragma once

#include <cstdint>

class Satzkontext;

/// Colour of an error mark (alpha, red, green, blue).
inline constexpr std::uint32_t kStimmfuehrungsfehlerColour = 0xFFFF0000u;
/// Colour of a warning mark.
inline constexpr std::uint32_t kStimmfuehrungswarnungColour = 0xFF0000FFu;

/// The colour a note keeps for a mark colour: notes hold plain RGB (0 for none), symbols the full ARGB.
constexpr int NoteColourOf(std::uint32_t argb) {
    return static_cast<int>(argb & 0xFFFFFFu);
}

/// Clears the score's note annotations, note colours, bar labels and symbol annotations, then marks the
/// violations recorded in the rating of each harmony's feature record: a note involved gets the colour
/// of the violation's kind (red stays red) and one more annotation line with the violation's text; a
/// violation of the chord as a whole annotates the first filled symbol at the harmony. A reference to
/// the chord before reaches back over harmonies without a chord of their own. Nothing happens without
/// a document.
void MarkStimmfuehrungsfehler(Satzkontext& context);
