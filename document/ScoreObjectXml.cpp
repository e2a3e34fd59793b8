// Notes and bar lines in the document file: the "note" and "bar_line" elements.
#include "document/ScoreObjectXml.h"

#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

/// A length or time of the file in units of 1/48; nothing when negative or beyond the range of int.
std::optional<int> Scaled(int value, int timeResolution) {
    if (value < 0 || timeResolution < 1) {
        return std::nullopt;
    }
    const int64_t scaled = static_cast<int64_t>(value) * kFileTimeResolution / timeResolution;
    if (scaled > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(scaled);
}

/// The number an element's text holds. The usual element holds one text, which is read where it lies
/// rather than joined into a new string.
int TextNumber(const XMLNode& element) {
    if (element.GetChildCount() == 1) {
        if (const CObString* text = element.GetChild(0)->AsText()) {
            return ParseDecimal(text->GetString());
        }
    }
    return ParseDecimal(element.GetText());
}

/// The child elements of a note, in the order the writer puts them.
enum NoteField : std::size_t {
    kPitch,
    kAccidental,
    kLine,
    kLength,
    kPause,
    kBar,
    kConnected,
    kTriole,
    kVolta
};
constexpr std::array<std::string_view, 9> kNoteFieldNames = {
    "pitch", "accidental", "line", "length", "pause", "bar", "connected", "triole", "volta"};

/// The field a child element of that name holds, trying first the one after the previous field, as
/// the writer orders them; kNoteFieldNames.size() for a name that is no field.
std::size_t NoteFieldOf(std::string_view name, std::size_t expected) {
    if (expected < kNoteFieldNames.size() && kNoteFieldNames[expected] == name) {
        return expected;
    }
    return static_cast<std::size_t>(std::find(kNoteFieldNames.begin(), kNoteFieldNames.end(), name) -
                                    kNoteFieldNames.begin());
}

static_assert(kNoteFieldNames.size() == NoteFieldReader::kFieldCount);

unsigned char Flag(const std::optional<int>& value) {
    return value.value_or(0) != 0 ? 1 : 0;
}

} // namespace

std::optional<int> ChildNumber(const XMLNode& parent, std::string_view name) {
    const XMLNode* child = parent.FindChild(name);
    if (child == nullptr) {
        return std::nullopt;
    }
    return TextNumber(*child);
}

void AddNumberChild(XMLNode& parent, std::string name, int value) {
    parent.AddElement(std::move(name), FormatDecimal(value));
}

void WriteNoteXML(XmlWriter& writer, const CNotePause& note) {
    writer.StartElement("note");
    writer.IntElement("pitch", note.pitch);
    writer.IntElement("accidental", note.accidental);
    writer.IntElement("line", note.line);
    writer.IntElement("length", note.length);
    writer.IntElement("pause", note.fermata);
    writer.IntElement("bar", note.beam);
    writer.IntElement("connected", note.tie);
    writer.IntElement("triole", note.triplet);
    writer.IntElement("volta", note.volta);
    writer.EndElement();
}

void NoteFieldReader::Add(std::string_view name, int number) {
    const std::size_t field = NoteFieldOf(name, expected_);
    if (field < values_.size()) {
        if (!values_[field]) {
            values_[field] = number;
        }
        expected_ = field + 1;
    }
}

bool NoteFieldReader::Finish(CNotePause& note) const {
    const auto& values = values_;
    if (!values[kPitch] || !values[kAccidental] || !values[kLine] || !values[kLength]) {
        return false;
    }
    note.pitch = *values[kPitch];
    note.accidental = *values[kAccidental];
    note.line = *values[kLine];
    note.length = *values[kLength];
    note.fermata = Flag(values[kPause]);
    note.beam = Flag(values[kBar]);
    note.tie = Flag(values[kConnected]);
    note.triplet = values[kTriole].value_or(CNotePause::kNoTriplet);
    note.volta = values[kVolta].value_or(0);
    return true;
}

bool ReadNoteXML(const XMLNode& element, CNotePause& note) {
    NoteFieldReader fields;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        if (const XMLNode* child = element.GetChild(i)->AsElement()) {
            fields.Add(child->GetName(), TextNumber(*child));
        }
    }
    return fields.Finish(note);
}

bool ScaleNoteLength(CNotePause& note, int timeResolution) {
    const std::optional<int> scaledLength = Scaled(note.length, timeResolution);
    if (!scaledLength) {
        return false;
    }
    note.length = *scaledLength;
    return true;
}

void WriteTaktstrichXML(XmlWriter& writer, const CTaktstrich& barLine) {
    writer.StartElement("bar_line");
    // The time is unsigned and written as such.
    char digits[16];
    const std::to_chars_result time = std::to_chars(digits, digits + sizeof digits, barLine.time);
    writer.TextElement("time", std::string_view(digits, static_cast<std::size_t>(time.ptr - digits)));
    writer.IntElement("bar_type", barLine.type);
    writer.EndElement();
}

bool ReadTaktstrichXML(const XMLNode& element, int timeResolution, CTaktstrich& barLine) {
    const std::optional<int> time = ChildNumber(element, "time");
    if (!time) {
        return false;
    }
    const std::optional<int> scaledTime = Scaled(*time, timeResolution);
    if (!scaledTime) {
        return false;
    }
    barLine.time = static_cast<unsigned int>(*scaledTime);
    const int type = ChildNumber(element, "bar_type").value_or(CTaktstrich::kPlain);
    barLine.type =
        type >= CTaktstrich::kPlain && type <= CTaktstrich::kRepeatEndBegin ? type : CTaktstrich::kPlain;
    return true;
}
