// The notes and rests of a notation file and the brackets over triplet groups.
#include "exchange/notation/NotationElements.h"

#include "document/CVarnelDoc.h"
#include "exchange/notation/NotationObjects.h"
#include "model/score/CNotePause.h"
#include "model/score/NotePieces.h"
#include "model/values/Lengths.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <string>

namespace {

// Turns notes and rests of the score into the XML elements of a notation file.
// MakeNotationElements cuts a note's written length into values that one symbol can show, and
// MakeNotationElement builds a chord or rest for each piece, with AddHead supplying pitch,
// accidental and ties. AddTupletBracket then takes the notes of a voice in order, each with its
// elements, and carries its state from call to call until a triplet group ends.
constexpr int kLongestPiece = kUnitsPerWhole;
constexpr int kShortestPiece = kUnitsPerSixteenth;
constexpr int kStepsPerOctave = 7;
// These offsets turn a staff line into a diatonic step counted from C of octave 0. They must equal
// the line offsets in NotationElementReader.cpp, or written notes come back on other lines.
constexpr int kTrebleStepOffset = 27;
constexpr int kBassStepOffset = 15;
constexpr const char* kLetters[kStepsPerOctave] = {"C", "D", "E", "F", "G", "A", "B"};
constexpr int kLetterSemitones[kStepsPerOctave] = {0, 2, 4, 5, 7, 9, 11};

bool IsSingleValue(int length) {
    return (IsPlainLength(length) && length <= kLongestPiece) ||
           (IsDottedLength(length) && length <= kMaxNoteLength);
}

int FloorDiv(int a, int b) {
    // Plain division truncates toward zero, which would put a step below 0 in the wrong octave: -1
    // / 7 is 0, while this gives -1. The divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int StoredLength(int writtenLength, int triplet) {
    // A triplet member sounds for two thirds of what it is written as: a written 12 takes 8 units
    // of score time.
    return triplet != CNotePause::kNoTriplet ? writtenLength * 2 / 3 : writtenLength;
}

/// The semitones by which the sounding pitch lies above the written letter, -5..6.
int AlterationOf(const CNotePause& note, const CVarnelDoc& doc, int step) {
    const int letter = step - FloorDiv(step, kStepsPerOctave) * kStepsPerOctave;
    // Only the distance within the octave counts. For the letter B (11) and a sounding pitch of
    // 70, 59 % 12 is 11, which the last line folds to -1, a flat.
    int alteration = (doc.ToAbsolutePitch(note.pitch) - kLetterSemitones[letter]) % 12;
    if (alteration < 0) {
        alteration += 12;
    }
    return alteration > 6 ? alteration - 12 : alteration;
}

void AddHead(XMLNode& chord, const CNotePause& note, const CVarnelDoc& doc, bool treble, int tieType) {
    XMLNode* head = chord.AddElement("heads")->AddElement("head");
    const int step = note.line + (treble ? kTrebleStepOffset : kBassStepOffset);
    head->SetAttribute("pitch", MakeNotationPitch(note.line, treble));
    const int alteration = AlterationOf(note, doc, step);
    if (alteration != 0) {
        SetIntAttribute(*head->AddElement("alter"), "step", alteration);
        // The alteration is written for every altered note, since it carries the pitch; the sign
        // is forced to show only where the note itself has that accidental.
        if (note.accidental == alteration) {
            head->SetAttribute("showalways", "true");
        }
    } else if (note.accidental == CNotePause::kNaturalSign) {
        SetIntAttribute(*head->AddElement("alter"), "step", 0);
        head->SetAttribute("showalways", "true");
    }
    if (tieType != 0) {
        XMLNode* tie = head->AddElement("tie");
        // The two flags are independent, so a middle piece gets both attributes. The reader looks
        // at "begin" first and thus keeps such a tie running.
        if ((tieType & kTiedOnward) != 0) {
            tie->SetAttribute("begin", "true");
        }
        if ((tieType & kTiedFromPrevious) != 0) {
            tie->SetAttribute("end", "true");
        }
    }
}

} // namespace

bool IsWholeBarRest(const CVarnelDoc& doc, int start, int length, int barLength) {
    // A negative start is rejected before the casts below, which would turn it into a huge
    // unsigned time.
    if (length != barLength || start < 0) {
        return false;
    }
    const bool startsBar = start == 0 || doc.FindTaktstrichAt(static_cast<unsigned int>(start)) >= 0;
    // Length alone is not enough: a rest as long as a bar may begin in mid-bar, so a bar line must
    // also stand at its end.
    return startsBar && doc.FindTaktstrichAt(static_cast<unsigned int>(start + length)) >= 0;
}

std::vector<int> SplitWrittenLength(int writtenLength) {
    std::vector<int> pieces;
    int rest = writtenLength;
    // Takes the largest plain value that fits until one symbol can show the remainder: 42 gives
    // 24, and the remaining 18 is a dotted quarter. Anything left below a sixteenth is dropped, so
    // a length shorter than that yields no pieces.
    while (rest >= kShortestPiece && !IsSingleValue(rest)) {
        int piece = kLongestPiece;
        while (piece > rest) {
            piece /= 2;
        }
        pieces.push_back(piece);
        rest -= piece;
    }
    if (rest >= kShortestPiece) {
        pieces.push_back(rest);
    }
    return pieces;
}

std::vector<std::unique_ptr<XMLNode>> MakeNotationElements(const CNotePause& note, const CVarnelDoc& doc,
                                                           bool treble, int tieType, int start,
                                                           int barLength) {
    const std::vector<int> pieces = SplitWrittenLength(note.GetWrittenLength());
    const std::size_t count = pieces.size();
    std::vector<std::unique_ptr<XMLNode>> elements;
    elements.reserve(count);
    int time = start;
    for (std::size_t k = 0; k < count; ++k) {
        const bool first = k == 0;
        const bool last = k + 1 == count;
        // The element's triplet mark and fermata as its place among the pieces gives them.
        CNotePause piece(note);
        MarkNotePiece(note, piece, first, last);
        int ties = tieType;
        if (count > 1) {
            // Pieces of one note are tied to each other, and the note's own ties survive only at
            // the outer ends: the one from before on the first piece, the one onward on the last.
            // For rests the flags have no effect, as no head is written.
            ties = (first ? 0 : kTiedFromPrevious) | (last ? 0 : kTiedOnward);
            if (first) {
                ties |= tieType & kTiedFromPrevious;
            }
            if (last) {
                ties |= tieType & kTiedOnward;
            }
        }
        elements.push_back(
            MakeNotationElement(piece, doc, treble, ties, piece.triplet, pieces[k], time, barLength));
        // Time advances by the stored length, not the written one, because bar lines are looked up
        // in score time.
        time += StoredLength(pieces[k], piece.triplet);
    }
    return elements;
}

std::unique_ptr<XMLNode> MakeNotationElement(const CNotePause& note, const CVarnelDoc& doc, bool treble,
                                             int tieType, int triplet, int writtenLength, int start,
                                             int barLength) {
    auto element = std::make_unique<XMLNode>(note.IsRest() ? "rest" : "chord");
    XMLNode* duration = element->AddElement("duration");
    XMLNode* drawObjects = element->AddElement("drawObjects");
    // A phrase may end on a rest as on a chord: a reader takes the fermata of either.
    if (note.fermata != 0) {
        AddTextObject(*drawObjects, "u", 18, -0.5, -2.5, kNotationFermataFace, "2", "2");
    }
    // This comes after the fermata so that a whole-bar rest keeps it. The base "1" counts bars
    // rather than naming a fraction, so the rest fits any bar length and needs neither dots nor a
    // tuplet.
    if (note.IsRest() && IsWholeBarRest(doc, start, StoredLength(writtenLength, triplet), barLength)) {
        duration->SetAttribute("base", "1");
        element->AddElement("display")->SetAttribute("churchStyle", "true");
        return element;
    }
    const bool dotted = IsDottedLength(writtenLength);
    // The base names the undotted value: 18 becomes 12 and is written as "1/4" with one dot. A
    // triplet keeps its written value here too, since the reader applies the two thirds itself
    // when it meets the tuplet.
    const int value = dotted ? writtenLength * 2 / 3 : writtenLength;
    duration->SetAttribute("base", "1/" + std::to_string(value > 0 ? kUnitsPerWhole / value : 0));
    if (dotted) {
        duration->SetAttribute("dots", "1");
    }
    if (triplet != CNotePause::kNoTriplet) {
        duration->AddElement("tuplet")->SetAttribute("count", "3");
    }
    if (note.IsRest()) {
        return element;
    }
    AddHead(*element, note, doc, treble, tieType);
    if (note.beam != 0) {
        element->AddElement("beam")->SetAttribute("group", "force");
    }
    return element;
}

std::string MakeNotationPitch(int line, bool treble) {
    const int step = line + (treble ? kTrebleStepOffset : kBassStepOffset);
    const int octave = FloorDiv(step, kStepsPerOctave);
    return kLetters[step - octave * kStepsPerOctave] + std::to_string(octave);
}

void AddTupletBracket(const CNotePause& note, const std::vector<XMLNode*>& elements, bool stemUp,
                      TupletBracketState& state) {
    if (!note.IsTriplet()) {
        state = TupletBracketState();
        return;
    }
    // Keeps the outermost line on the bracket's side, the highest for stems up and the lowest for
    // stems down; the first note sets the starting value.
    if (state.count == 0 || (stemUp ? note.line > state.line : note.line < state.line)) {
        state.line = note.line;
    }
    state.count += static_cast<int>(elements.size());
    if (note.IsTripletStart() && !elements.empty()) {
        // The bracket is attached only when the group ends, so this element must stay alive until
        // then.
        state.first = elements.front();
    }
    if (!note.IsTripletEnd()) {
        return;
    }
    if (state.first != nullptr && state.count > 0) {
        XMLNode* object = GetDrawObjects(*state.first).AddElement("drawObj");
        XMLNode* bracket = object->AddElement("bracket");
        const int y = -state.line / 2 + (stemUp ? 1 : 12);
        bracket->SetAttribute("x1", stemUp ? "1" : "-1");
        SetIntAttribute(*bracket, "y1", y);
        bracket->SetAttribute("x2", "1");
        SetIntAttribute(*bracket, "y2", y);
        bracket->SetAttribute("orientation", stemUp ? "up" : "down");
        bracket->SetAttribute("number", "3");
        // The range counts the elements after the first, so a group of three gives 2; a note split
        // into pieces counts once per piece.
        SetIntAttribute(*object->AddElement("basic"), "noteRange", state.count - 1);
    }
    state = TupletBracketState();
}
