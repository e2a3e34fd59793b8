// Fuzz entry point of the chorale reader: any bytes are read or refused cleanly, and a chorale read is
// entered into a score whose voices add up to the chorale's length, or refused with a reason.
#include "document/CVarnelDoc.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ChoraleRecord record;
    std::string error;
    if (!ParseChorale(text, record, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const ChoraleVoices which : {ChoraleVoices::kMelody, ChoraleVoices::kAllFour}) {
        CVarnelDoc doc;
        error.clear();
        if (!FillDocument(record, doc, which, error)) {
            if (error.empty() || doc.GetNotePauseCount(0) != 0) {
                std::abort();
            }
            continue;
        }
        const int voices = which == ChoraleVoices::kAllFour ? CVarnelDoc::kVoiceCount : 1;
        for (int v = 0; v < voices; ++v) {
            if (doc.GetVoiceLength(v) != record.GetLength()) {
                std::abort();
            }
        }
    }
    return 0;
}
