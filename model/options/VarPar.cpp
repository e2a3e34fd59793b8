// The options of phrase variation.
#include "model/options/VarPar.h"

#include "model/options/OptionXml.h"
#include "model/xml/XmlNumber.h"

// Saves and loads the variation options as XML, field by field rather than through a table,
// because strings and a signed byte are mixed with the integers. The per-voice flags go through
// the voice_par helpers.
std::unique_ptr<XMLNode> VarPar::WriteXML() const {
    auto element = std::make_unique<XMLNode>("var_par");
    element->SetAttribute("style", style);
    SetIntAttribute(*element, "distance", distance);
    SetIntAttribute(*element, "choice", choice);
    SetIntAttribute(*element, "voice", voice);
    element->SetAttribute("alteration", alteration);
    SetIntAttribute(*element, "firt_motive_tone", firt_motive_tone);
    if (!accomp_style.empty()) {
        element->SetAttribute("accomp_style", accomp_style);
    }
    WriteVoicePars(*element, kVoiceCount, {{"is_var_voice", is_var_voice}});
    return element;
}

bool VarPar::ReadXML(const XMLNode* parent) {
    const XMLNode* element = parent != nullptr ? parent->FindChild("var_par") : nullptr;
    if (element == nullptr) {
        return false;
    }
    ReadStringAttribute(*element, "style", style);
    ReadIntAttribute(*element, "distance", distance);
    ReadIntAttribute(*element, "choice", choice);
    // The attribute is read as an int first because the field is narrower; the field changes only
    // if the read succeeds, so this 0 is never stored by itself.
    int readVoice = 0;
    if (ReadIntAttribute(*element, "voice", readVoice)) {
        // Kept as the signed byte the field is, the way the files have always been read.
        voice = static_cast<std::int8_t>(readVoice);
    }
    ReadStringAttribute(*element, "alteration", alteration);
    ReadIntAttribute(*element, "firt_motive_tone", firt_motive_tone);
    // An empty value is not written, so a reused record keeps its old accomp_style here; start
    // from a fresh one for an exact round trip.
    ReadStringAttribute(*element, "accomp_style", accomp_style);
    ReadVoicePars(*element, kVoiceCount, {{"is_var_voice", is_var_voice}});
    return true;
}
