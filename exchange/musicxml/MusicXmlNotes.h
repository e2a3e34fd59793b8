// MusicXML notes and harmony directions: one element of the export model as `note` elements, with the
// harmony symbols anchored to it as text directions below the staff.
#pragma once

#include "exchange/notation/SymbolAnchorMap.h"

#include <memory>

class CFunktionRenderObjects;
class CNotePause;
class CVarnelDoc;
class Notenereignis;
class XMLNode;
struct FunktionRenderItem;

/// The beam and tie states of one voice of a part, carried from measure to measure.
struct MusicXmlVoiceState {
    bool beamOpen = false;
    bool tieOpen = false;
};

/// A new `note` for the element: `rest` or `pitch` (step, alter when not 0, octave from the staff line:
/// + 13 on the upper staff, + 1 on the lower, middle C being C4), `duration` in 1/48 units (12
/// divisions per quarter), the `tie`s, `voice` "1", `type` and `dot` from the written length (a
/// triplet member's length × 3 / 2; a rest that fills its bar is a "whole" without dot; a value that is
/// neither plain nor dotted gets no type), the triplet's `time-modification` 3:2 and its `tuplet`
/// start or stop in a `notations`. The caller attaches it.
std::unique_ptr<XMLNode> BuildMusicXML_Note(const CNotePause& element, const CVarnelDoc& doc, bool upperStaff,
                                            bool tieStart, bool tieStop, int start, int barLength);

/// Writes one node of voice v into the measure: its harmony directions (with `symbols`, for a node
/// that is a document element with an anchored symbol; a modulation adds the next symbol with its key)
/// and its notes, with beam (before the notations, where MusicXML wants it), ties and fermata from the
/// voice's states. A written length that is neither plain nor dotted is written as tied plain notes,
/// each with its own type.
void WriteMusicXmlNode(const CVarnelDoc& doc, XMLNode& measure, const Notenereignis& node, int v,
                       MusicXmlVoiceState& state, const SymbolAnchorMap& map, bool symbols, int barLength);

/// Appends a `direction` for symbol s: its render items in the document's display mode, at the base
/// y less 60 per drawing row, with the key in force ("<key>:") in front when `keyPrefix` is set.
/// Nothing when the symbol renders to nothing.
void BuildMusicXML_FunctionDirection(const CVarnelDoc& doc, int s, XMLNode& measure, bool keyPrefix,
                                     int base);
/// A `direction` below the staff with one `direction-type` holding one `words` per render item.
void BuildMusicXML_Direction(const CFunktionRenderObjects& items, XMLNode& parent, int y);
/// One item as `words`: font size × 0.8 ("%3.1f"), × 14 / 40 more in the music font, where "S" becomes
/// "#" 7 higher and "Q" becomes "b"; relative-x = x × 2 - 10, relative-y = y - item y × 2 - 60.
void BuildMusicXML_Words(const FunktionRenderItem& item, XMLNode& directionType, int y);
