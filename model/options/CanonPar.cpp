// The options of canon composition.
#include "model/options/CanonPar.h"

#include "model/options/OptionXml.h"

namespace {

// Saves and loads the canon options as XML. One table pairs the scalar fields with their
// attributes and drives both directions, so a row added here is both written and read. The
// per-voice arrays go through the voice_par helpers.
constexpr std::array<IntAttributeField<CanonPar>, 4> kIntFields = {{
    {"obbligati", &CanonPar::obbligati},
    {"nr_of_voices", &CanonPar::nr_of_voices},
    {"cue_intervall", &CanonPar::cue_intervall},
    {"max_time", &CanonPar::max_time},
}};

} // namespace

std::unique_ptr<XMLNode> CanonPar::WriteXML() const {
    auto element = std::make_unique<XMLNode>("canon_par");
    WriteIntAttributes(*element, *this, kIntFields);
    WriteVoicePars(*element, kVoiceCount, {{"voice_cue", voice_cue}, {"theme", theme}});
    return element;
}

bool CanonPar::ReadXML(const XMLNode* parent) {
    const XMLNode* element = parent != nullptr ? parent->FindChild("canon_par") : nullptr;
    if (element == nullptr) {
        return false;
    }
    // A missing attribute leaves its field alone, so defaults survive only in a fresh record.
    ReadIntAttributes(*element, *this, kIntFields);
    ReadVoicePars(*element, kVoiceCount, {{"voice_cue", voice_cue}, {"theme", theme}});
    return true;
}
