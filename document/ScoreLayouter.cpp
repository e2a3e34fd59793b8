// The process-wide registration of the layout pass.
#include "document/ScoreLayouter.h"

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
