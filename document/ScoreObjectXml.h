// Notes and bar lines in the document file: the "note" and "bar_line" elements.
#pragma once

#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlWriter.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The number in the first child element of that name (decimal conversion of its text), or nothing
/// when the element has no such child.
std::optional<int> ChildNumber(const XMLNode& parent, std::string_view name);

/// Appends a child element holding the decimal form ("%i") of the number.
void AddNumberChild(XMLNode& parent, std::string name, int value);

/// Every length and time in a file written now counts this many units per whole note.
inline constexpr int kFileTimeResolution = 48;

/// Writes a "note" element with one "%i" child per saved field: pitch, accidental, line, length, pause,
/// bar, connected, triole, volta. Colour, annotation and layout position are not saved.
void WriteNoteXML(XmlWriter& writer, const CNotePause& note);

/// The saved fields of a note, gathered from the child elements of a "note" element in document order.
class NoteFieldReader {
public:
    /// A child element of that name whose text holds `number`. A name that is no field is passed over;
    /// of several children with one name the first counts, as a lookup by name would find it.
    void Add(std::string_view name, int number);
    /// Fills `note` as ReadNoteXML does; false when a required field is missing.
    bool Finish(CNotePause& note) const;

    static constexpr std::size_t kFieldCount = 9;

private:
    std::array<std::optional<int>, kFieldCount> values_;
    /// The field after the previous one, tried first, as the writer orders them.
    std::size_t expected_ = 0;
};

/// Fills `note` from a "note" element, its length in the units of the file (ScaleNoteLength brings it
/// to 48): the notes of a file may be read before its time resolution. False when "pitch", "accidental",
/// "line" or "length" is missing. Fermata, beam and tie read as 0 or 1; the values are not range-checked
/// here (CheckFileContents does that).
bool ReadNoteXML(const XMLNode& element, CNotePause& note);

/// Scales the length of a note read by ReadNoteXML from a file whose lengths count `timeResolution`
/// (>= 1) units per whole note to 48; false when the length is negative or too large to scale.
bool ScaleNoteLength(CNotePause& note, int timeResolution);

/// Writes a "bar_line" element with the children "time" and "bar_type". The label is not saved.
void WriteTaktstrichXML(XmlWriter& writer, const CTaktstrich& barLine);

/// Fills `barLine` from a "bar_line" element, scaling the time like a note length. False when "time"
/// is missing or negative, or scales beyond the range of int; a "bar_type" outside 0-5 or missing
/// reads as 0. Whether the time may stand where it does is CheckFileContents' matter.
bool ReadTaktstrichXML(const XMLNode& element, int timeResolution, CTaktstrich& barLine);
