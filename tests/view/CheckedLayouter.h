// Layouters for tests: the remembering windowless pass with every result checked against a whole-score
// pass over the same document, and whole-score passes alone.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "view/layout/DrawScore.h"
#include "view/layout/LaidOutState.h"

#include <string>
#include <vector>

/// Every whole pass the document asks for is the program's remembering pass, followed by a whole-score
/// pass on the same document. A whole pass reads no position an earlier pass wrote (where a symbol would,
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

    bool LaysOutInParts(const CVarnelDoc& doc) const override { return remembering_.LaysOutInParts(doc); }

    /// A pass in parts is not checked: a whole pass would write the positions after the part, which it
    /// leaves as they were on purpose. The next whole pass, which resumes from the part, is.
    LaidOutUpTo LayoutScoreThrough(CVarnelDoc& doc, int voice, int index) override {
        const LaidOutUpTo upTo = remembering_.LayoutScoreThrough(doc, voice, index);
        systemsLaidOut += remembering_.SystemsLaidOutLastPass();
        ++partPasses;
        return upTo;
    }

    int passes = 0;
    int partPasses = 0;
    int systemsLaidOut = 0; ///< the systems the remembering passes laid out themselves, all together
    std::string mismatch;   ///< empty while every pass was right

private:
    WindowlessScoreLayouter remembering_;
};

/// Every pass a whole-score pass, as the layout was before it remembered anything: the reference that
/// the remembering and the in-parts passes must agree with.
class WholeLayouter final : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc& doc) override { ::LayoutScore(doc); }
};
