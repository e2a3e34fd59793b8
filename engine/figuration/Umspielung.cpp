// The figuration pass: network choice per harmony, the passing notes it asks for and the composer's ties.
#include "engine/figuration/Umspielung.h"

#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/figuration/ApplyUmspielung.h"
#include "engine/netz/Netz.h"
#include "model/options/StyleNames.h"

#include <algorithm>
#include <cstdint>

Umspielung::Umspielung(Satzkontext* context, Netz& netz, int start, int end) : context_(context) {
    if (context_ == nullptr || netz.GetStilIndex() == -1) {
        return;
    }
    // The figuration has to be finished before the ties are set, because TieRepeatedNotes compares
    // neighbouring grid units and must see the notes that ApplyUmspielung wrote.
    ApplyNetwork(netz, start, end);
    if (context_->stil == ComposerStyleName) {
        TieRepeatedNotes(start, end);
    }
}

void Umspielung::ApplyNetwork(Netz& netz, int start, int end) {
    Satzkontext& context = *context_;
    const Akkordschema& schema = context.akkordschema;
    Musterkodierer coder;
    // A network trained for another schema or melody voice would read the vectors wrongly.
    if (Musterkodierer::CheckNetz(netz, Musterkodierer::Netzart::kU, schema.GetSchema(), schema.GetCount(),
                                  coder.GetMelodyVoice()) != Musterkodierer::NetzPruefung::kOk) {
        return;
    }
    Parameterliste& records = context.parameter;
    for (int i = 0; i < records.GetCount(); ++i) {
        // The range is half open: with start 0 and end 192, a harmony at 192 is left alone. The
        // time test comes first, so the coder builds an input pattern only for records inside the
        // range.
        const int t = records[i].Harmonie.zeit;
        if (t < start || t >= end || !coder.BuildEingabemusterU(records, i, schema)) {
            continue;
        }
        // A failed run skips just this record; the later ones still get their figuration.
        if (coder.Run(netz, Musterkodierer::Netzart::kU, schema.GetSchema(), schema.GetCount()) !=
            Musterkodierer::NetzPruefung::kOk) {
            continue;
        }
        // DecodeU must come before ApplyUmspielung. It stores the chosen types in record i of the
        // context's own list, and ApplyUmspielung reads them from there.
        coder.DecodeU(records, i, schema);
        ApplyUmspielung(context, i);
    }
}

void Umspielung::TieRepeatedNotes(int start, int end) {
    Satzkontext& context = *context_;
    const int melody = Satzkontext::GetMelodyVoice();
    // Only units of the grids that follow another unit can repeat it.
    const int64_t from = std::max<int64_t>(start, int64_t{context.start} + 1);
    // The sums are formed in 64 bits so that they cannot overflow. With a context from 96 of
    // length 192, start 0 and end 1000, the loop runs from 97 to 287.
    const int64_t to = std::min<int64_t>(end, int64_t{context.start} + context.laenge);
    for (int64_t time = from; time < to; ++time) {
        const int j = static_cast<int>(time);
        const int g = j - context.start;
        const int phrase = context.phrasen.FindPhrase(j);
        // A unit on which a phrase begins is passed over in all voices, so a repeated note is
        // struck anew there.
        if (phrase >= 0 && static_cast<int>(context.phrasen.GetAt(phrase)) == j) {
            continue;
        }
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
            if (v == melody || g >= grid.GetCount()) {
                continue;
            }
            // Equal neighbours become one sustained note, also across the boundary between two
            // harmonies, where the same pitch would otherwise be struck again.
            if (grid[g] == grid[g - 1]) {
                grid[g].held = 1;
            }
        }
    }
}
