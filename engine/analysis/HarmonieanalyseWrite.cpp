// Writing the recognised harmonies of an analysis into the symbols of the score.
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "model/values/Tonart.h"

#include <algorithm>

void Harmonieanalyse::WriteFunktionen() {
    if (dokument == nullptr) {
        return;
    }
    CVarnelDoc& doc = *dokument;
    // Symbol onsets come from the layout positions, which must be current.
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
    Tonart key;
    key.SetIndex(tonleiter.GetIndex());
    int previousOnset = -1;
    int n = 0;
    int j = 0;
    while (n < doc.GetFunktionCount() && j < harmonien.GetCount()) {
        const int onset = SymbolOnset(doc, n);
        if (onset < start || onset >= ende) {
            previousOnset = onset;
            ++n;
            continue;
        }
        if (n > 0 && onset == previousOnset) {
            doc.DeleteFunktion(n);
            continue;
        }
        previousOnset = onset;
        // A harmony without a symbol of its own is passed over, so that it cannot empty every later symbol.
        while (j + 1 < harmonien.GetCount() && harmonien.ElementAt(j).zeit < onset) {
            ++j;
        }
        Harmonie h = harmonien.ElementAt(j);
        if (h.zeit == onset) {
            ++j;
        } else {
            h.function_type = 0;
            h.jazz_base = 0;
        }
        if (h.ist_jazz != 0) {
            doc.SetFunktionJazz(n, key, h.jazz_base, h.jazz_base_shift, h.jazz_info1, h.jazz_info2,
                                h.jazz_bass, h.jazz_bass_shift);
        } else {
            doc.SetFunktionStandard(n, key, h.function_type, h.parallel, h.inter, h.bass, h.z1, h.alt1, h.z2,
                                    h.alt2, h.shortened);
        }
        ++n;
    }
}
