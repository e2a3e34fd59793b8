// The document as a layout pass leaves it, for checking the remembering pass against a whole pass.
#include "view/layout/LaidOutState.h"

#include "document/CVarnelDoc.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

// Writes a document's layout results as text lines and finds where two such lists first part. The
// lines run in a fixed order: global values, the voices' elements, symbols, bar lines. The
// comparison goes by position, so an early difference hides later ones. The environment switch is
// independent of both.
std::vector<std::string> LaidOutState(const CVarnelDoc& doc) {
    std::vector<std::string> lines;
    lines.push_back("modcount " + std::to_string(doc.GetModCount()) + " maxline " +
                    std::to_string(doc.GetMaxLine()) + " page " + std::to_string(doc.GetPageWidth()) + "x" +
                    std::to_string(doc.GetPageHeight()));
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            // The numbers keep entries with equal values apart: one element more in a voice shows
            // up against the next entry's line.
            lines.push_back("voice " + std::to_string(v) + " element " + std::to_string(i) + ": length " +
                            std::to_string(e.length) + " line " + std::to_string(e.line) + " tie " +
                            std::to_string(e.tie) + " at " + std::to_string(e.systemLine) + "/" +
                            std::to_string(e.x));
        }
    }
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        const CAbstractFunktion& s = doc.GetFunktion(n);
        lines.push_back("symbol " + std::to_string(n) + ": " + (s.IsEmpty() ? "empty" : "filled") + " kind " +
                        std::to_string(static_cast<int>(s.GetKind())) + " at " +
                        std::to_string(s.systemLine) + "/" + std::to_string(s.x) + " row " +
                        std::to_string(s.level));
    }
    for (int b = 0; b < doc.GetTaktstrichCount(); ++b) {
        const CTaktstrich& bar = doc.GetTaktstrich(b);
        lines.push_back("bar line " + std::to_string(b) + ": time " + std::to_string(bar.time) + " at " +
                        std::to_string(bar.systemLine) + "/" + std::to_string(bar.x));
    }
    return lines;
}

std::string FirstDifference(const std::vector<std::string>& remembering,
                            const std::vector<std::string>& whole) {
    // Passing both ends stops the walk at the shorter list, so lists of different length stay
    // within bounds.
    const auto [r, w] = std::mismatch(remembering.begin(), remembering.end(), whole.begin(), whole.end());
    // A list that ran out shows "(end)"; equal lists show it on both sides.
    const std::string rememberingLine = r == remembering.end() ? "(end)" : *r;
    const std::string wholeLine = w == whole.end() ? "(end)" : *w;
    return "remembering pass: " + rememberingLine + " / whole pass: " + wholeLine;
}

bool CheckEveryLayoutPass() {
    // Read on the first call only; changing the variable later in the run has no effect.
    static const bool check = [] {
        const char* value = std::getenv("VARNEL_CHECK_LAYOUT");
        // The null test must precede the dereference. An empty value counts as unset, while "00"
        // turns the check on.
        return value != nullptr && *value != '\0' && std::string_view(value) != "0";
    }();
    return check;
}
