// The options of harmonising and four-part setting.
#include "model/options/KompPar.h"

#include "model/options/OptionXml.h"
#include "model/xml/XmlNumber.h"

namespace {

// Saves and loads the composing options as XML. The integer fields share one table for both
// directions, while style, being text, is handled beside it. ReadXML only finds the child element
// and leaves the reading to ReadAttributes.
constexpr std::array<IntAttributeField<KompPar>, 6> kIntFields = {{
    {"distance", &KompPar::distance},
    {"ana_distance", &KompPar::ana_distance},
    {"choice", &KompPar::choice},
    {"narrow", &KompPar::narrow},
    {"cadence", &KompPar::cadence},
    {"nr_of_voices", &KompPar::nr_of_voices},
}};

} // namespace

std::unique_ptr<XMLNode> KompPar::WriteXML() const {
    auto element = std::make_unique<XMLNode>("komp_par");
    element->SetAttribute("style", style);
    WriteIntAttributes(*element, *this, kIntFields);
    return element;
}

bool KompPar::ReadXML(const XMLNode* parent) {
    const XMLNode* element = parent != nullptr ? parent->FindChild("komp_par") : nullptr;
    if (element == nullptr) {
        return false;
    }
    ReadAttributes(element);
    return true;
}

// Serves callers that already hold the element itself; fields without an attribute keep their
// values.
void KompPar::ReadAttributes(const XMLNode* element) {
    if (element == nullptr) {
        return;
    }
    ReadStringAttribute(*element, "style", style);
    ReadIntAttributes(*element, *this, kIntFields);
}
