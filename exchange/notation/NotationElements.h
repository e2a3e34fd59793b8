// The notes and rests of a notation file: one voice element as `chord` or `rest` elements, and the
// brackets over triplet groups.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CNotePause;
class CVarnelDoc;
class XMLNode;

/// Tie types of a written element: bit 1 tied onward to the next note, bit 2 tied from the previous.
inline constexpr int kTiedOnward = 1;
inline constexpr int kTiedFromPrevious = 2;

/// The state of one voice's tuplet bracket while its group is written: the first element of the
/// group, the number of elements written into it and the extreme staff line so far.
struct TupletBracketState {
    static constexpr int kNoLine = -100;
    XMLNode* first = nullptr;
    int count = 0;
    int line = kNoLine;
};

/// True for a length that fills a whole bar from `start`: it equals the bar length, and the element
/// starts at time 0 or on a bar line and ends on one.
bool IsWholeBarRest(const CVarnelDoc& doc, int start, int length, int barLength);

/// The written lengths a voice element is notated with: pieces of 3 × 2^k (at most a whole) split off
/// the written length (a triplet member's length × 3 / 2) while it is neither a plain value up to a
/// whole nor a dotted value up to a dotted whole; the rest is the last piece. A rest below a sixteenth
/// has no notation and is dropped, so a length of 1 or 2 units gives no piece at all.
std::vector<int> SplitWrittenLength(int writtenLength);

/// The elements of one voice element starting at `start` (1/48 units), in a bar of `barLength`:
/// one per piece of SplitWrittenLength, with the triplet marks, ties and fermata spread over them (the
/// first carries the element's start or inner mark and is tied onward, the last its end or inner mark
/// and the fermata and is tied from the one before, the middle ones both; `tieType` adds the ties of
/// the whole). The elements are new; the caller takes them.
std::vector<std::unique_ptr<XMLNode>> MakeNotationElements(const CNotePause& note, const CVarnelDoc& doc,
                                                           bool treble, int tieType, int start,
                                                           int barLength);

/// One `chord` or `rest` of a written length: `duration` (a whole-bar rest as `base` "1" with
/// `display` `churchStyle`), `drawObjects` with the fermata text of a chord or rest that has one (the
/// writer removes the ones that stay empty), and for a chord `heads` with one `head` (pitch,
/// accidental, ties) and `beam`.
std::unique_ptr<XMLNode> MakeNotationElement(const CNotePause& note, const CVarnelDoc& doc, bool treble,
                                             int tieType, int triplet, int writtenLength, int start,
                                             int barLength);

/// The `pitch` text of a staff line: a letter "C" to "B" and the octave, middle C being "C5" (line 8
/// of the treble staff, line 20 of the bass staff).
std::string MakeNotationPitch(int line, bool treble);

/// Follows a voice's triplet groups over the elements just written for `note`: a note without a
/// triplet mark resets the state; at a group's end a `bracket` over the group (`noteRange` = its
/// element count - 1) is attached to its first element, above the highest line with the stems up and
/// below the lowest with the stems down.
void AddTupletBracket(const CNotePause& note, const std::vector<XMLNode*>& elements, bool stemUp,
                      TupletBracketState& state);
