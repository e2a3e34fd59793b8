// Canon preparation on the score: the melody trimmed to a section as the only voice, and that section
// repeated forwards and backwards.
#pragma once

class Satzkontext;

/// What `CutVoiceToSection` left: where the copied material begins and how long the voice is.
struct VoiceSection {
    int firstOnset = 0;    ///< onset of the first note (or triplet element) when the voice starts otherwise
    int voiceLength = 0;   ///< length of the trimmed voice in time units
    int firstIndex = 0;    ///< index of that first note, 0 when the voice starts with a note or triplet group
    int adjustedStart = 0; ///< the section start moved onto the harmonic-rhythm grid of the context
    int count = 0;         ///< element count of the trimmed voice
};

/// Where a canon may place its entries after `RepeatVoiceSection`.
struct SectionSpan {
    int start = 0;
    int end = 0;
};

/// Makes `voice` the only voice of the context's score, trimmed to [start, end]: the element in
/// which the start falls is kept whole (a triplet group from its first element), the element in which
/// the end falls is shortened to the end (a triplet group is kept to its last element). The other
/// voices are emptied, every harmony symbol is deleted and the last note gets a fermata. A voice
/// outside 0-3 or a context without document changes nothing and gives an empty section.
VoiceSection CutVoiceToSection(Satzkontext& context, int voice, int start, int end);

/// With `repeat`, appends three copies of elements firstIndex .. count - 1 of the trimmed voice: one
/// forwards (tied like the model), two backwards, and puts a fermata on the last note. Always replaces
/// every bar line by one plain bar line where the bar of the adjusted start ends (the caller fits the
/// others). Gives the span the canon fills.
SectionSpan RepeatVoiceSection(Satzkontext& context, int voice, const VoiceSection& section, bool repeat);
