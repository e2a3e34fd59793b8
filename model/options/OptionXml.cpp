// How option records map to XML.
#include "model/options/OptionXml.h"

#include "platform/Assert.h"

#include <cstddef>

// Maps per-voice arrays to voice_par children and back. Writing numbers each child, and reading
// places values by that number rather than by position, so the children may come in any order or
// be incomplete.
void WriteVoicePars(XMLNode& element, int voiceCount,
                    std::initializer_list<VoiceParField<const int>> fields) {
    for (int v = 0; v < voiceCount; ++v) {
        XMLNode* voicePar = element.AddElement("voice_par");
        for (const VoiceParField<const int>& field : fields) {
            if (VARNEL_ASSERT(static_cast<std::size_t>(v) < field.values.size())) {
                SetIntAttribute(*voicePar, field.attribute, field.values[static_cast<std::size_t>(v)]);
            }
        }
        SetIntAttribute(*voicePar, "voice", v);
    }
}

void ReadVoicePars(const XMLNode& element, int voiceCount, std::initializer_list<VoiceParField<int>> fields) {
    for (const XMLNode* voicePar : element.FindChildren("voice_par")) {
        int voice = -1;
        // With voiceCount 4, a child numbered 4 is skipped, which keeps the index below within
        // range.
        if (!ReadIntAttribute(*voicePar, "voice", voice) || voice < 0 || voice >= voiceCount) {
            continue;
        }
        for (const VoiceParField<int>& field : fields) {
            // Checks the span's own size too, as it may differ from voiceCount.
            if (VARNEL_ASSERT(static_cast<std::size_t>(voice) < field.values.size())) {
                ReadIntAttribute(*voicePar, field.attribute, field.values[static_cast<std::size_t>(voice)]);
            }
        }
    }
}
