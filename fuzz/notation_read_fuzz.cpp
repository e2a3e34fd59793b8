// Fuzz entry point of the notation-file reader: any bytes are parsed and, when they hold an element
// tree, read into a new score by each of the three kinds of caller (no provider, the melody mapper, a
// mapping of every announced voice); the score stays within the document's limits and can be written
// again.
#include "document/CVarnelDoc.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "model/app/CVarnelApp.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

/// One application for the whole run, in batch mode so that messages show nothing.
CVarnelApp& Application() {
    static CVarnelApp app;
    app.SetBatchMode(true);
    return app;
}

/// Maps every announced voice to a voice chosen from its key, including targets outside 0-3.
class EveryVoiceProvider : public VoiceMappingProvider {
public:
    void SetSourceName(const std::string&) override {}
    void AddVoice(const NotationSourceVoice& voice) override {
        const int key = voice.Key();
        mapping_[key] = (key * 7 + 3) % 6 - 1;
    }
    bool GetMapping(std::map<int, int>& mapping) override {
        mapping = mapping_;
        return true;
    }

private:
    std::map<int, int> mapping_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto root = XMLConverter::Parse(bytes);
    if (root == nullptr) {
        return 0;
    }
    MelodyVoiceMapper melody(size > 0 ? data[size - 1] % 4 : 0);
    EveryVoiceProvider every;
    for (VoiceMappingProvider* provider :
         {static_cast<VoiceMappingProvider*>(nullptr), static_cast<VoiceMappingProvider*>(&melody),
          static_cast<VoiceMappingProvider*>(&every)}) {
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.SetBusy(true);
        ReadNotationScore(doc, *root, provider);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (doc.GetNotePauseCount(v) > CVarnelDoc::kVoiceCapacity) {
                std::abort();
            }
            for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
                const int length = doc.GetNotePause(v, i).length;
                if (length < 1 || length > 72) {
                    std::abort();
                }
            }
        }
        if (doc.GetTaktstrichCount() > CVarnelDoc::kMaxTaktstriche || doc.GetTempo() < 200 ||
            doc.GetTempo() > 2000) {
            std::abort();
        }
        // Whatever was read is written again, or refused with where and why; neither may crash.
        doc.SetBusy(false);
        BuildNotationTree(doc, false, false);
    }
    return 0;
}
