// Fuzz entry point of the document file reader (current scrambled form, plain XML and the older binary
// forms): any bytes load or fail cleanly, a failure leaves the document as it was, and a loaded score
// saves to a file that loads again and saves to the same bytes.
#include "document/CVarnelDoc.h"
#include "model/app/CVarnelApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

/// One application for the whole run, in batch mode so that messages show nothing.
CVarnelApp& Application() {
    static CVarnelApp app;
    app.SetBatchMode(true);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CVarnelDoc doc;
    doc.OnNewDocument();
    const std::string empty = doc.SaveToBytes();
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
