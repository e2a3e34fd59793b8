// Voice-range presets: the pitch range of each of the four voices.
#include "model/ranges/Ambitus.h"

#include "model/xml/XmlNumber.h"

#include <cstddef>
#include <string>

std::unique_ptr<XMLNode> Ambitus::WriteXml(std::string_view name) const {
    auto element = std::make_unique<XMLNode>(std::string(name));
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        XMLNode* highest = element->AddElement("max_pitch", FormatDecimal(max_pitch[v]));
        SetIntAttribute(*highest, "voice", static_cast<int>(v));
        XMLNode* lowest = element->AddElement("min_pitch", FormatDecimal(min_pitch[v]));
        SetIntAttribute(*lowest, "voice", static_cast<int>(v));
    }
    return element;
}

namespace {

// Sets pitches[voice] from every child of that name with a voice in range, later children winning.
void ReadPitches(const XMLNode& element, std::string_view childName,
                 std::array<int, Ambitus::kVoiceCount>& pitches) {
    for (const XMLNode* child : element.FindChildren(childName)) {
        int voice = -1;
        if (ReadIntAttribute(*child, "voice", voice) && voice >= 0 && voice < Ambitus::kVoiceCount) {
            pitches[static_cast<std::size_t>(voice)] = ParseDecimal(child->GetText());
        }
    }
}

} // namespace

bool Ambitus::ReadXml(const XMLNode* parent, std::string_view name) {
    const XMLNode* element = parent != nullptr ? parent->FindChild(name) : nullptr;
    if (element == nullptr) {
        return false;
    }
    std::array<int, kVoiceCount> newMax = max_pitch;
    std::array<int, kVoiceCount> newMin = min_pitch;
    ReadPitches(*element, "max_pitch", newMax);
    ReadPitches(*element, "min_pitch", newMin);
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        // Judged after both passes, so a file may move a range past its old bounds in either order.
        if (newMin[v] <= newMax[v]) {
            min_pitch[v] = newMin[v];
            max_pitch[v] = newMax[v];
        }
    }
    return true;
}

void Ambitus::SetRanges(const std::array<std::array<int, 2>, kVoiceCount>& ranges) {
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        min_pitch[v] = ranges[v][0];
        max_pitch[v] = ranges[v][1];
    }
}

void TonsatzAmbitus::SetDefaults() {
    SetRanges({{{48, 69}, {41, 62}, {36, 57}, {29, 50}}});
}

void VariationsAmbitus::SetDefaults() {
    SetRanges({{{48, 81}, {45, 69}, {33, 57}, {21, 50}}});
}

void KontrapunktAmbitus::SetDefaults() {
    SetRanges({{{48, 69}, {41, 62}, {36, 57}, {24, 50}}});
}
