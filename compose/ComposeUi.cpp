// The batch-mode view of the compose commands.
#include "compose/ComposeUi.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"

// With no layouter registered this does nothing, and positions stay as they were; UpdateAfterEdit
// refreshes the document before calling it.
void BatchComposeUi::RepaintScore(CVarnelDoc& doc) {
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
}

void BatchComposeUi::UpdateAfterEdit(CVarnelDoc& doc) {
    doc.UpdateAfterEdit();
    RepaintScore(doc);
}
