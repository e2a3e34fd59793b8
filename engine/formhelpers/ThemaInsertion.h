// Placing a subject (or rests) into one voice of a set of voice lists, in the result's key and inside
// the voice's range.
#pragma once

#include "model/values/Tonleiter.h"

#include <array>

class Ambitus;
class Notenliste;

/// The arguments of `InsertThemaIntoVoice`, filled by the fugue composer. The lists and the range are
/// observed, never owned.
struct InsertThemaArgs {
    static constexpr int kRestSource = 4;

    int sourceVoice = 0;   ///< 0-3: the voice whose list is copied; kRestSource: rests are written
    int targetVoice = 0;   ///< 0-3: the voice whose list receives the notes
    Tonleiter key;         ///< key of the result
    int first = 0;         ///< first unit of the source list copied
    int last = 0;          ///< unit after the last one copied
    int semitoneShift = 0; ///< added to each pitch after the step shift
    int stepShift = 0;     ///< diatonic steps added to each note
    int sourceMinor = 0;   ///< mode of the source (minor flag)
    std::array<const Notenliste*, 4> sources{};
    const Ambitus* range = nullptr; ///< voice ranges
    int position = 0;               ///< unit of the target list where writing starts (clamped)
    bool keepOrder = false;         ///< keep the note below the voice above and above the voice below
    std::array<Notenliste*, 4> targets{};
};

/// Writes units first .. last - 1 of the source voice (or rests) into the target list from
/// `position` on, overwriting or appending. Notes take the result's key and mode and the two shifts;
/// then the whole passage is moved by the octaves that bring its mean pitch within a fourth-and-a-half
/// of the target range's middle, each note kept in order with its neighbour voices when asked and
/// finally moved into the target range. A passage without a sounding note is written as it is. False,
/// with nothing written, when a voice number, list or the range is missing.
bool InsertThemaIntoVoice(const InsertThemaArgs& args);
