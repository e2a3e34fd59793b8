// Fuzz entry point of the document file reader (current scrambled form, plain XML and the older binary
// forms): any bytes load or fail cleanly, a failure leaves the document as it was, and a loaded score
// saves to a file that loads again and saves to the same bytes. The XML text is also read twice, its notes
// once while parsing and once from the whole tree, which must give the same voices.
#include "document/CVarnelDoc.h"
#include "document/DocXmlReader.h"
#include "document/FileNoteStream.h"
#include "document/Scrambler.h"
#include "fuzz/ParsedWithSink.h"
#include "model/app/CVarnelApp.h"
#include "model/xml/XMLConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

/// The plain header of the current form: "varnel ", the version and the subversion.
constexpr std::size_t kHeaderSize = 13;

/// One application for the whole run, in batch mode so that messages show nothing.
CVarnelApp& Application() {
    static CVarnelApp app;
    app.SetBatchMode(true);
    return app;
}

bool SameNotes(const CNotePause& a, const CNotePause& b) {
    return a.pitch == b.pitch && a.accidental == b.accidental && a.line == b.line && a.length == b.length &&
           a.fermata == b.fermata && a.beam == b.beam && a.tie == b.tie && a.triplet == b.triplet &&
           a.volta == b.volta;
}

/// The notes read while the text is parsed are those the whole tree holds, and the file reads or fails
/// alike either way.
void CheckNotesReadWhileParsing(std::string_view text) {
    FileNoteStream stream;
    const ParsedWithSink parsed(text, stream);
    if (parsed.tree == nullptr) {
        return;
    }
    DocFileContents fromTree;
    DocFileContents fromStream;
    const bool read = ReadDocumentXml(*parsed.tree, nullptr, fromTree);
    if (ReadDocumentXml(*parsed.streamed, &stream, fromStream) != read) {
        std::abort();
    }
    for (int v = 0; read && v < DocFileContents::kVoiceCount; ++v) {
        const std::vector<CNotePause>& a = fromTree.voices[v];
        const std::vector<CNotePause>& b = fromStream.voices[v];
        if (a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), SameNotes)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CVarnelDoc doc;
    doc.OnNewDocument();
    const std::string empty = doc.SaveToBytes();
    // The XML text as the reader sees it: behind the header of the current form unscrambled, or plain.
    const bool scrambled = bytes.starts_with("varnel ");
    std::string text(scrambled ? bytes.substr(std::min(bytes.size(), kHeaderSize)) : bytes);
    text.resize(std::min(text.size(), text.find('\0')));
    if (scrambled) {
        UnscrambleText(text);
    }
    CheckNotesReadWhileParsing(text);
    if (!doc.LoadFromBytes(bytes, "fuzz.vrn")) {
        // A refused file must not change the document.
        if (doc.SaveToBytes() != empty) {
            std::abort();
        }
        return 0;
    }
    const std::string saved = doc.SaveToBytes();
    CVarnelDoc again;
    again.OnNewDocument();
    // Whatever was read, the program's own file of it must read back to the same score.
    if (!again.LoadFromBytes(saved, "fuzz.vrn") || again.SaveToBytes() != saved) {
        std::abort();
    }
    return 0;
}
