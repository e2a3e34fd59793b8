// MusicXML notes: one element of the export model as `note` elements with their beams, ties, fermata
// and triplet marks.
#pragma once

#include <memory>

class CNotePause;
class CVarnelDoc;
class Notenereignis;
class XMLNode;

/// The beam and tie states of one voice of a part, carried from measure to measure.
struct MusicXmlVoiceState {
    bool beamOpen = false;
    bool tieOpen = false;
};

/// A new `note` for the element: `rest` or `pitch` (step, alter when not 0, octave from the staff line:
/// + 13 on the upper staff, + 1 on the lower, middle C being C4), `duration` in 1/48 units (12
/// divisions per quarter), the `tie`s, `voice` "1", `type` and `dot` from the written length (a
/// triplet member's length × 3 / 2, down to a thirty-second; a rest that fills its bar is a "whole"
/// without dot; a value that is neither plain nor dotted gets no type), the triplet's
/// `time-modification` 3:2 and its `tuplet` start or stop in a `notations`. The caller attaches it.
std::unique_ptr<XMLNode> BuildMusicXML_Note(const CNotePause& element, const CVarnelDoc& doc, bool upperStaff,
                                            bool tieStart, bool tieStop, int start, int barLength);

/// Writes one node of voice v into the measure: its notes, with beam (before the notations, where
/// MusicXML wants it), ties and fermata from the voice's states. A length that is no single written
/// value is written as tied notes, each of one value whose type gives its duration: a triplet member's
/// even length in triplet values, whole sixteenths (also a triplet member's piece of an odd length, cut
/// at a bar line) in plain values, any other length in triplet values down to the thirty-second.
void WriteMusicXmlNode(const CVarnelDoc& doc, XMLNode& measure, const Notenereignis& node, int v,
                       MusicXmlVoiceState& state, int barLength);
