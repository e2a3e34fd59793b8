// Notes and bar lines in the document file: the "note" and "bar_line" elements.
#include "document/ScoreObjectXml.h"

#include "model/xml/XmlNumber.h"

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

unsigned char Flag(const XMLNode& element, std::string_view name) {
    return ChildNumber(element, name).value_or(0) != 0 ? 1 : 0;
}

} // namespace

std::optional<int> ChildNumber(const XMLNode& parent, std::string_view name) {
    const XMLNode* child = parent.FindChild(name);
    if (child == nullptr) {
        return std::nullopt;
    }
    return ParseDecimal(child->GetText());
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

bool ReadNoteXML(const XMLNode& element, int timeResolution, CNotePause& note) {
    const std::optional<int> pitch = ChildNumber(element, "pitch");
    const std::optional<int> accidental = ChildNumber(element, "accidental");
    const std::optional<int> line = ChildNumber(element, "line");
    const std::optional<int> length = ChildNumber(element, "length");
    if (!pitch || !accidental || !line || !length) {
        return false;
    }
    const std::optional<int> scaledLength = Scaled(*length, timeResolution);
    if (!scaledLength) {
        return false;
    }
    note.pitch = *pitch;
    note.accidental = *accidental;
    note.line = *line;
    note.length = *scaledLength;
    note.fermata = Flag(element, "pause");
    note.beam = Flag(element, "bar");
    note.tie = Flag(element, "connected");
    note.triplet = ChildNumber(element, "triole").value_or(CNotePause::kNoTriplet);
    note.volta = ChildNumber(element, "volta").value_or(0);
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
