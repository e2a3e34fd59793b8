// Which elements the note-property commands of the score view act on, and the dot's length rule.
#pragma once

#include "view/entry/ScoreMarking.h"

#include <vector>

class CVarnelDoc;

namespace noteprops {

/// The last sounding element (length above 0) before the cursor in voice 0-3; -1 when there is none or
/// the voice is none.
int ElementBeforeCaret(const CVarnelDoc& doc, int voice, int cursor);
/// The element at the cursor, clamped to the voice's last element; -1 for an empty voice or no voice.
int ElementAtCaret(const CVarnelDoc& doc, int voice, int cursor);
/// The element the dot acts on: before the end of the voice the first sounding element at or after the
/// cursor, else (or when none follows) the last sounding element before it; -1 when there is none.
int DotElement(const CVarnelDoc& doc, int voice, int cursor);

/// Elements first to last of one row; empty when first > last.
struct Span {
    int first = 0;
    int last = -1;
    bool IsEmpty() const { return first > last; }
};
/// The voice rows (0-3) of the marking's rows, soprano first; none without a marking (the symbol row
/// never counts).
std::vector<int> MarkedVoices(const ScoreMarking& marking);
/// The marked elements of voice v: from the first element at or after the marking's start to the last
/// at or before its end.
Span MarkedElements(const CVarnelDoc& doc, const ScoreMarking& marking, int v);
/// The marked sounding elements of every marked voice whose written length is below a quarter.
int CountShortMarkedElements(const CVarnelDoc& doc, const ScoreMarking& marking);
/// The triplet a single-row marking makes: its voice and its first and last sounding elements; false when
/// the marking is not of one voice or the document would refuse that triplet.
bool TripletOfMarking(const CVarnelDoc& doc, const ScoreMarking& marking, int& voice, int& first, int& last);

/// The stored length after the dot button: a dotted written length (a triplet member's is its stored
/// length x 3/2) loses its dot (x 2/3), any other written length above 3 gets one (x 3/2); a length of 3
/// or less, and a change beyond the longest note, leave it as it is.
int ToggledDotLength(int storedLength, bool tripletMember);

} // namespace noteprops
