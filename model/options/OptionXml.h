// How option records map to XML: record fields as attributes, per-voice arrays as "voice_par" children.
#pragma once

#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

/// One int field of a record and the attribute that holds it.
template <typename Record>
struct IntAttributeField {
    std::string_view attribute;
    int Record::*member;
};

/// Sets one attribute per field, in table order.
template <typename Record, std::size_t N>
void WriteIntAttributes(XMLNode& element, const Record& record,
                        const std::array<IntAttributeField<Record>, N>& fields) {
    for (const IntAttributeField<Record>& field : fields) {
        SetIntAttribute(element, field.attribute, record.*field.member);
    }
}

/// Overwrites each field whose attribute the element has; the others keep their values.
template <typename Record, std::size_t N>
void ReadIntAttributes(const XMLNode& element, Record& record,
                       const std::array<IntAttributeField<Record>, N>& fields) {
    for (const IntAttributeField<Record>& field : fields) {
        ReadIntAttribute(element, field.attribute, record.*field.member);
    }
}

/// One per-voice array of a record and the "voice_par" attribute that holds its entry for a voice.
template <typename Int>
struct VoiceParField {
    std::string_view attribute;
    std::span<Int> values;
};

/// Appends one "voice_par" child per voice 0..voiceCount-1 to `element`, each with the fields' entries
/// for that voice (in the order given) and then its "voice" number.
void WriteVoicePars(XMLNode& element, int voiceCount, std::initializer_list<VoiceParField<const int>> fields);

/// Reads every "voice_par" child of `element` in document order whose "voice" attribute is present and
/// lies in 0..voiceCount-1, setting each field's entry for that voice when the child has its attribute.
/// Children without a voice, or with one out of range, change nothing; a later child for the same
/// voice wins.
void ReadVoicePars(const XMLNode& element, int voiceCount, std::initializer_list<VoiceParField<int>> fields);
