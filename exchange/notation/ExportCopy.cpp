// The scratch copy a file export is built from.
#include "exchange/notation/ExportCopy.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"

void PrepareExportCopy(const CVarnelDoc& doc, CVarnelDoc& copy) {
    copy.CopyFrom(doc);
    copy.SetFunktionDisplayMode(doc.GetFunktionDisplayMode());
    // Copies of bar lines leave their labels behind; the files show them.
    for (int i = 0; i < doc.GetTaktstrichCount() && i < copy.GetTaktstrichCount(); ++i) {
        if (!doc.GetTaktstrich(i).label.empty()) {
            copy.SetTaktLabel(i, doc.GetTaktstrich(i).label);
        }
    }
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(copy);
    }
    // A scratch copy keeps no undo history: busy, it takes no snapshot of itself.
    copy.SetBusy(true);
    copy.KeepTripletsOnOneLine(nullptr);
}
