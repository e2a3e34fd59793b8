// MusicXML notes, their beams, ties and fermatas.
#include "exchange/musicxml/MusicXmlNotes.h"

#include "document/CVarnelDoc.h"
#include "document/Notenereignisliste.h"
#include "exchange/notation/NotationElements.h"
#include "exchange/notation/WrittenPieces.h"
#include "model/score/NotePieces.h"
#include "model/values/Lengths.h"
#include "model/xml/XMLNode.h"

#include <string>
#include <vector>

namespace {

constexpr int kStepsPerOctave = 7;
constexpr const char* kSteps[kStepsPerOctave] = {"C", "D", "E", "F", "G", "A", "B"};
constexpr int kNaturalClasses[kStepsPerOctave] = {0, 2, 4, 5, 7, 9, 11};

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int FloorMod(int a, int b) {
    return a - FloorDiv(a, b) * b;
}

/// The type of a written value given in 1/96 of a whole (a thirty-second being 3), or null for a value
/// that is no note value.
const char* TypeOf(int value) {
    switch (value) {
    case 3:
        return "32nd";
    case 6:
        return "16th";
    case 12:
        return "eighth";
    case 24:
        return "quarter";
    case 48:
        return "half";
    case 96:
        return "whole";
    default:
        return nullptr;
    }
}

/// The longest triplet value the export writes: a whole under a triplet holds 32 units.
constexpr int kLongestTripletPiece = 32;

/// The stored lengths of the pieces a note of `length` units is written as, each one written value.
/// A triplet member of an even length in triplet values; a length of whole sixteenths (a plain note,
/// or a triplet member's piece of an odd length) in plain values; any other length, which only the
/// triplet values down to the thirty-second hold, in those, longest first.
std::vector<int> PieceLengths(int length, bool triplet) {
    std::vector<int> pieces;
    if (triplet && length % 2 == 0) {
        for (const int written : SplitWrittenLength(length * 3 / 2)) {
            pieces.push_back(written * 2 / 3);
        }
    } else if (length % kUnitsPerSixteenth == 0) {
        const bool single = IsPlainLength(length) || IsDottedLength(length);
        pieces = single ? std::vector<int>{length} : SplitWrittenLength(length);
    } else {
        for (int rest = length; rest > 0;) {
            int piece = kLongestTripletPiece;
            while (piece > rest) {
                piece /= 2;
            }
            pieces.push_back(piece);
            rest -= piece;
        }
    }
    return pieces;
}

void AddPitch(XMLNode& note, const CNotePause& element, const CVarnelDoc& doc, bool upperStaff) {
    int n = 0;
    int semitone = 0;
    element.GetAbsolutePitch(doc.GetTonicPitchClass(), upperStaff ? 0 : 2, &n, &semitone);
    const int m = n + kStepsPerOctave;
    const int step = FloorMod(m, kStepsPerOctave);
    XMLNode* pitch = note.AddElement("pitch");
    pitch->AddElement("step", kSteps[step]);
    int alter = FloorMod(semitone - kNaturalClasses[step], 12);
    if (alter > 6) {
        alter -= 12;
    }
    if (alter != 0) {
        pitch->AddElement("alter", std::to_string(alter));
    }
    pitch->AddElement("octave", std::to_string(FloorDiv(m, kStepsPerOctave)));
}

/// Puts `beam` before the note's `notations`, where the MusicXML element order wants it.
void AddBeam(XMLNode& note, const char* text) {
    std::vector<std::unique_ptr<XMLNode>> notations = note.RemoveChildren("notations");
    note.AddElement("beam", text)->SetAttribute("number", "1");
    for (auto it = notations.rbegin(); it != notations.rend(); ++it) {
        note.AddChild(std::move(*it));
    }
}

/// One piece of a node as it is written: a copy of the note with its own length, tie and marks.
struct NotePiece {
    CNotePause note;
    int start;
    bool first;
};

/// The node's note as pieces of written values (PieceLengths; one piece for a rest that fills its
/// bar), marked as their places give them (MarkNotePiece): pieces before the last are tied onward and
/// carry no beam, the first keeps a triplet start, the last a triplet end, the note's own tie and the
/// fermata (which a note split at a bar line has on its last node only); a piece written in plain
/// values has no triplet mark, one under a triplet that the note did not have (a piece no plain value
/// holds) is an inner member.
std::vector<NotePiece> PiecesOf(const CVarnelDoc& doc, const Notenereignis& node, int barLength) {
    const CNotePause& note = *node.GetNote();
    const bool wholeBarRest = note.IsRest() && IsWholeBarRest(doc, node.start, note.length, barLength);
    std::vector<int> lengths =
        wholeBarRest ? std::vector<int>{note.length} : PieceLengths(note.length, note.IsTriplet());
    if (lengths.empty()) {
        lengths.push_back(note.length);
    }
    std::vector<NotePiece> pieces;
    int time = node.start;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const bool first = k == 0;
        const bool last = k + 1 == lengths.size();
        NotePiece piece{note, time, first};
        piece.note.length = lengths[k];
        MarkNotePiece(note, piece.note, first, last);
        if (!last) {
            piece.note.beam = 0;
        }
        if (wholeBarRest || WrittenKindOf(note.IsTriplet(), lengths[k]) == WrittenKind::kPlain) {
            piece.note.triplet = CNotePause::kNoTriplet;
        } else if (!note.IsTriplet()) {
            piece.note.triplet = CNotePause::kTripletInner;
        }
        time += piece.note.length;
        pieces.push_back(piece);
    }
    return pieces;
}

void WritePiece(const CVarnelDoc& doc, XMLNode& measure, const NotePiece& piece, int v,
                MusicXmlVoiceState& state, int barLength) {
    const CNotePause& note = piece.note;
    const bool tied = !note.IsRest() && note.tie != 0;
    const bool tieStart = tied;
    const bool tieStop = state.tieOpen;
    std::unique_ptr<XMLNode> element =
        BuildMusicXML_Note(note, doc, v < 2, tieStart, tieStop, piece.start, barLength);
    if (note.beam != 0) {
        AddBeam(*element, state.beamOpen ? "continue" : "begin");
        state.beamOpen = true;
    } else if (state.beamOpen) {
        AddBeam(*element, "end");
        state.beamOpen = false;
    }
    XMLNode* notations = nullptr;
    if (tieStart || tieStop) {
        notations = element->AddElement("notations");
        if (tieStop) {
            notations->AddElement("tied")->SetAttribute("type", "stop");
        }
        if (tieStart) {
            notations->AddElement("tied")->SetAttribute("type", "start");
        }
        state.tieOpen = tieStart;
    }
    if (note.fermata != 0) {
        XMLNode& target = notations != nullptr ? *notations : *element->AddElement("notations");
        target.AddElement("fermata")->SetAttribute("type", "upright");
    }
    measure.AddChild(std::move(element));
}

} // namespace

std::unique_ptr<XMLNode> BuildMusicXML_Note(const CNotePause& element, const CVarnelDoc& doc, bool upperStaff,
                                            bool tieStart, bool tieStop, int start, int barLength) {
    auto note = std::make_unique<XMLNode>("note");
    if (element.IsRest()) {
        note->AddElement("rest");
    } else {
        AddPitch(*note, element, doc, upperStaff);
    }
    note->AddElement("duration", std::to_string(element.length));
    if (tieStop) {
        note->AddElement("tie")->SetAttribute("type", "stop");
    }
    if (tieStart) {
        note->AddElement("tie")->SetAttribute("type", "start");
    }
    note->AddElement("voice", "1");
    // The written value in 1/96 of a whole: a triplet member writes three halves of its length.
    int written = 2 * element.length;
    if (element.IsTriplet()) {
        written = written * 3 / 2;
    }
    bool dotted = false;
    if (IsDottedLength(written)) {
        written = written * 2 / 3;
        dotted = true;
    }
    const char* type = TypeOf(written);
    if (element.IsRest() && IsWholeBarRest(doc, start, element.length, barLength)) {
        type = "whole";
        dotted = false;
    }
    if (type != nullptr) {
        note->AddElement("type", type);
        if (dotted) {
            note->AddElement("dot");
        }
    }
    if (element.IsTriplet()) {
        XMLNode* modification = note->AddElement("time-modification");
        modification->AddElement("actual-notes", "3");
        modification->AddElement("normal-notes", "2");
    }
    if (element.IsTripletStart() || element.IsTripletEnd()) {
        XMLNode* tuplet = note->AddElement("notations")->AddElement("tuplet");
        if (element.IsTripletStart()) {
            tuplet->SetAttribute("bracket", "no");
            tuplet->SetAttribute("number", "1");
            tuplet->SetAttribute("placement", "above");
            tuplet->SetAttribute("type", "start");
        } else {
            tuplet->SetAttribute("number", "1");
            tuplet->SetAttribute("type", "stop");
        }
    }
    return note;
}

void WriteMusicXmlNode(const CVarnelDoc& doc, XMLNode& measure, const Notenereignis& node, int v,
                       MusicXmlVoiceState& state, int barLength) {
    for (const NotePiece& piece : PiecesOf(doc, node, barLength)) {
        WritePiece(doc, measure, piece, v, state, barLength);
    }
}
