// A layouter for tests that runs the remembering windowless pass and checks every result of it against
// a whole-score pass over the same document.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "view/layout/DrawScore.h"
#include "view/layout/LaidOutState.h"

#include <string>
#include <vector>

/// Every pass the document asks for is the program's remembering pass, followed by a whole-score pass
/// on the same document. A whole pass reads no position an earlier pass wrote (where a symbol would,
/// the remembering pass keeps nothing), so it leaves the document unchanged exactly when the remembering
/// pass left what a fresh whole pass over a copy leaves; the first difference is kept.
class CheckedLayouter final : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc& doc) override {
        remembering_.LayoutScore(doc);
        systemsLaidOut += remembering_.SystemsLaidOutLastPass();
        const std::vector<std::string> got = LaidOutState(doc);
        ::LayoutScore(doc);
        const std::vector<std::string> want = LaidOutState(doc);
        ++passes;
        if (got != want && mismatch.empty()) {
            mismatch = FirstDifference(got, want);
        }
    }

    int passes = 0;
    int systemsLaidOut = 0; ///< the systems the remembering passes laid out themselves, all together
    std::string mismatch;   ///< empty while every pass was right

private:
    WindowlessScoreLayouter remembering_;
};
