// A layouter for tests that runs the remembering windowless pass and checks every result of it against
// a whole-score pass over the same document.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "view/layout/DrawScore.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

/// The document as a layout pass leaves it, one line per entry so that a difference names its place:
/// every element (its content and record), symbol and bar line, and the pass's global results.
inline std::vector<std::string> LaidOutState(const CVarnelDoc& doc) {
    std::vector<std::string> lines;
    lines.push_back("modcount " + std::to_string(doc.GetModCount()) + " maxline " +
                    std::to_string(doc.GetMaxLine()) + " page " + std::to_string(doc.GetPageWidth()) + "x" +
                    std::to_string(doc.GetPageHeight()));
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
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

/// The first line where two states differ, both sides shown.
inline std::string FirstDifference(const std::vector<std::string>& got,
                                   const std::vector<std::string>& want) {
    const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    const std::string gotLine = g == got.end() ? "(end)" : *g;
    const std::string wantLine = w == want.end() ? "(end)" : *w;
    return "remembering pass: " + gotLine + " / whole pass: " + wantLine;
}

/// Every pass the document asks for is the program's remembering pass, followed by a whole-score pass
/// on the same document. A whole pass reads no position an earlier pass wrote (where a symbol would,
/// the remembering pass keeps nothing), so it leaves the document unchanged exactly when the remembering
/// pass left what a fresh whole pass over a copy leaves; the first difference is kept.
class CheckedLayouter final : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc& doc) override {
        remembering_.LayoutScore(doc);
        const std::vector<std::string> got = LaidOutState(doc);
        ::LayoutScore(doc);
        const std::vector<std::string> want = LaidOutState(doc);
        ++passes;
        if (got != want && mismatch.empty()) {
            mismatch = FirstDifference(got, want);
        }
    }

    int passes = 0;
    std::string mismatch; ///< empty while every pass was right

private:
    WindowlessScoreLayouter remembering_;
};
