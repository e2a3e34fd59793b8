// The process-wide registration of the layout pass, and what a layouter that lays out only whole does
// when asked for a part.
#include "document/ScoreLayouter.h"

#include "document/CVarnelDoc.h"

namespace {

/// Observed, never owned: the view (or a test) that registered it unregisters it before it dies.
ScoreLayouter* registeredLayouter = nullptr;

} // namespace

void SetScoreLayouter(ScoreLayouter* layouter) {
    registeredLayouter = layouter;
}

ScoreLayouter* GetScoreLayouter() {
    return registeredLayouter;
}

ScoreLayouter::LaidOutUpTo ScoreLayouter::LayoutScoreThrough(CVarnelDoc& doc, int /*voice*/, int /*index*/) {
    LayoutScore(doc);
    LaidOutUpTo all{};
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        all[static_cast<std::size_t>(v)] = doc.GetNotePauseCount(v);
    }
    return all;
}
