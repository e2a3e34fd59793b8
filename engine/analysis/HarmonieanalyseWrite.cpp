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
    // The range's symbols, [first, after): a symbol written anew has no layout position of its own.
    int first = 0;
    while (first < doc.GetFunktionCount() && SymbolOnset(doc, first) < start) {
        ++first;
    }
    int after = first;
    while (after < doc.GetFunktionCount() && SymbolOnset(doc, after) < ende) {
        ++after;
    }
    if (harmonien.IsEmpty()) {
        return;
    }
    const int count = harmonien.GetCount();
    int previousOnset = first > 0 ? SymbolOnset(doc, first - 1) : -1;
    int j = 0;
    for (int n = first; n < after;) {
        const int onset = SymbolOnset(doc, n);
        if (onset == previousOnset) {
            doc.DeleteFunktion(n);
            --after;
            continue;
        }
        previousOnset = onset;
        // A harmony without a symbol of its own is passed over, so that it cannot empty every later symbol;
        // a symbol after the last harmony is emptied.
        while (j + 1 < count && harmonien.ElementAt(j).zeit < onset) {
            ++j;
        }
        Harmonie h = harmonien.ElementAt(std::min(j, count - 1));
        if (j < count && h.zeit == onset) {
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
    KeepKeysAtTheEnds(first, after);
}

void Harmonieanalyse::KeepKeysAtTheEnds(int first, int after) {
    CVarnelDoc& doc = *dokument;
    if (after <= first) {
        return;
    }
    // The range's symbols stand in the context key, those around it may not: the first column of the
    // range and the one after it begin in the key before them, so that no symbol changes its column.
    if (TakeOverKeyAt(doc, first)) {
        ++after;
    }
    if (after < doc.GetFunktionCount()) {
        HandOverKeyAfter(doc, after);
    }
}
