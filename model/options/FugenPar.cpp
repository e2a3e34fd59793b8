// The options of fugue composition.
#include "model/options/FugenPar.h"

#include "model/options/OptionXml.h"

namespace {

// Saves and loads the fugue options as XML, using one table of scalar fields for both directions
// and the voice_par helpers for the voice array.
constexpr std::array<IntAttributeField<FugenPar>, 3> kIntFields = {{
    {"pattern", &FugenPar::pattern},
    {"obbligati", &FugenPar::obbligati},
    {"overlap", &FugenPar::overlap},
}};

} // namespace

std::unique_ptr<XMLNode> FugenPar::WriteXML() const {
    auto element = std::make_unique<XMLNode>("fugen_par");
    WriteIntAttributes(*element, *this, kIntFields);
    WriteVoicePars(*element, kVoiceCount, {{"voice_assignment", voice_assignment}});
    return element;
}

bool FugenPar::ReadXML(const XMLNode* parent) {
    // A null parent is treated like a missing child, and the record is touched only after the
    // element is found.
    const XMLNode* element = parent != nullptr ? parent->FindChild("fugen_par") : nullptr;
    if (element == nullptr) {
        return false;
    }
    ReadIntAttributes(*element, *this, kIntFields);
    ReadVoicePars(*element, kVoiceCount, {{"voice_assignment", voice_assignment}});
    return true;
}
