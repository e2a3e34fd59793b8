// The figuration pass: network choice per harmony, the passing notes it asks for and the composer's ties.
#include "engine/figuration/Umspielung.h"

#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/figuration/ApplyUmspielung.h"
#include "engine/netz/Netz.h"
#include "model/options/StyleNames.h"

Umspielung::Umspielung(Satzkontext* context, Netz& netz, int start, int end) : context_(context) {
    if (context_ == nullptr || netz.GetStilIndex() == -1) {
        return;
    }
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
        const int t = records[i].Harmonie.zeit;
        if (t < start || t >= end || !coder.BuildEingabemusterU(records, i, schema)) {
            continue;
        }
        if (coder.Run(netz, Musterkodierer::Netzart::kU, schema.GetSchema(), schema.GetCount()) !=
            Musterkodierer::NetzPruefung::kOk) {
            continue;
        }
        coder.DecodeU(records, i, schema);
        ApplyUmspielung(context, i);
    }
}

void Umspielung::TieRepeatedNotes(int start, int end) {
    Satzkontext& context = *context_;
    const int melody = Satzkontext::GetMelodyVoice();
    for (int j = start; j < end; ++j) {
        const int g = j - context.start;
        const int phrase = context.phrasen.FindPhrase(j);
        if (g < 1 || (phrase >= 0 && static_cast<int>(context.phrasen.GetAt(phrase)) == j)) {
            continue;
        }
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
            if (v == melody || g >= grid.GetCount()) {
                continue;
            }
            if (grid[g] == grid[g - 1]) {
                grid[g].held = 1;
            }
        }
    }
}
