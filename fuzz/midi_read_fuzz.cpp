// Fuzz entry point of the MIDI scan and import: any bytes are scanned or refused cleanly, and a scanned
// file imports with choices taken from its last bytes, or fails leaving the score as it was.
#include "exchange/midi/MidiImport.h"
#include "exchange/midi/MidiScan.h"
#include "model/app/CVarnelApp.h"
#include "document/CVarnelDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

/// One application for the whole run, in batch mode so that messages show nothing.
CVarnelApp& Application() {
    static CVarnelApp app;
    app.SetBatchMode(true);
    return app;
}

/// The dialog's choices, varied by the input's last bytes so that every strategy gets exercised.
void ChooseFromTail(MidiScan& scan, const uint8_t* data, size_t size) {
    const int stretches[] = {2, 3, 4, 6, 8};
    for (int v = 0; v < MidiScan::kVoiceCount; ++v) {
        const uint8_t byte = data[size - 1 - static_cast<size_t>(v)];
        scan.SetStrategy(v, byte % 56);
        scan.SetVoiceTrack(v, byte % (scan.GetTrackCount() + 1) - 1);
    }
    scan.SetStretch(stretches[data[size - 5] % 5]);
    scan.SetAnacrusis(data[size - 6] % 64);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application();
    CVarnelDoc doc;
    doc.OnNewDocument();
    MidiScan scan(doc);
    const int scanned =
        scan.ScanMidiBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.mid");
    if (scanned < 0 || scanned > 4) {
        std::abort();
    }
    if (scanned != 0) {
        return 0;
    }
    if (size >= 8 && data[size - 7] % 2 == 0) {
        ChooseFromTail(scan, data, size);
    }
    scan.QuantiseTracks();
    const std::string before = doc.SaveToBytes();
    const int imported = scan.ImportMidiFile();
    if (imported != 0 && (imported != 2 || doc.SaveToBytes() != before)) {
        std::abort();
    }
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        if (doc.GetNotePauseCount(v) > MidiImport::kMaxVoiceElements + 1) {
            std::abort();
        }
    }
    return 0;
}
