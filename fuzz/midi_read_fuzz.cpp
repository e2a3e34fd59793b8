// Fuzz entry point of the MIDI scan and import: any bytes are scanned or refused cleanly, and a scanned
// file imports with choices taken from its last bytes, or fails leaving the score as it was.
// A file whose preview or import would make more than kImportedElements pieces (notes, rests, bar lines)
// is scanned only: cutting and building thousands of elements takes a hundred times as long as reading
// the file, and such scores (up to the preview's and the voice's limits) are the unit tests' part. So the
// target reads well over a thousand inputs a second.
#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiImport.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiTrack.h"
#include "model/app/CVarnelApp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int64_t kImportedElements = 512;

/// About how many pieces the preview would cut the notes of every track into: at least one a note, and
/// one a bar it spans.
std::int64_t PlannedPreview(const MidiScan& scan) {
    const std::int64_t ticksPerBar = std::max<std::int64_t>(
        1, std::int64_t{scan.GetDivision()} * 4 * scan.GetNumerator() / std::max(1, scan.GetDenominator()) *
               2 / std::max(2, scan.GetStretch()));
    std::int64_t pieces = 0;
    for (int t = 0; t < scan.GetTrackCount(); ++t) {
        for (const std::uint32_t word : scan.GetTrack(t).GetNoteWords()) {
            pieces += 1 + (word & MidiTrack::kMaxDuration) / ticksPerBar;
        }
    }
    return pieces;
}

/// About how many elements the import would write: the notated pieces of the voices' notes, and for
/// each bar of the piece at most a rest in each voice and the bar line.
std::int64_t PlannedElements(const MidiScan& scan) {
    std::int64_t pieces = 0;
    std::int64_t end = 0; // in 32nd notes
    for (int v = 0; v < MidiScan::kVoiceCount; ++v) {
        const int track = scan.GetVoiceTrack(v);
        if (track < 0 || track >= scan.GetTrackCount()) {
            continue;
        }
        const MidiTrack& notes = scan.GetTrack(track);
        pieces += notes.GetQuantCount();
        for (int i = 0; i < notes.GetQuantCount(); ++i) {
            end = std::max(end, notes.GetQuantOnset(i) + notes.GetQuantLength(i));
        }
    }
    const std::int64_t bars = end / 2 / std::max(1, scan.GetBarLength16()) + 1;
    return pieces + (MidiScan::kVoiceCount + 1) * bars;
}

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
    if (PlannedPreview(scan) > kImportedElements) {
        return 0;
    }
    scan.QuantiseTracks();
    if (PlannedElements(scan) > kImportedElements) {
        return 0;
    }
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
