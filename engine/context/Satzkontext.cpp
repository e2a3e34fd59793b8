// The working context's constructors, the melody voice it works with and its writable note lengths.
#include "engine/context/Satzkontext.h"

#include "model/app/CVarnelApp.h"

Satzkontext::Satzkontext() = default;

Satzkontext::Satzkontext(CVarnelDoc* doc) : dokument(doc) {}

Satzkontext::Satzkontext(CVarnelDoc* doc, const KompPar& komp, const VarPar& var, int requestedStart,
                         int requestedEnd, int chordSchema, int mode)
    : dokument(doc) {
    Extract(komp, var, requestedStart, requestedEnd, chordSchema, mode);
}

int Satzkontext::GetMelodyVoice() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr ? app->GetMelodyVoice() : 0;
}

void Satzkontext::BuildNotenwerte() {
    notenwerte.RemoveAll();
    // Each plain length b brings its triplet length (two thirds) and its dotted length (three halves)
    // where those are whole units.
    for (const uint32_t b : {3U, 6U, 12U, 24U, 48U}) {
        if (2 * b % 3 == 0) {
            notenwerte.Add(2 * b / 3);
        }
        notenwerte.Add(b);
        if (3 * b % 2 == 0) {
            notenwerte.Add(3 * b / 2);
        }
    }
    for (int i = 0; i < notenwerte.GetSize(); ++i) {
        for (int j = i + 1; j < notenwerte.GetSize(); ++j) {
            if (notenwerte[j] < notenwerte[i]) {
                const uint32_t kept = notenwerte[i];
                notenwerte.SetAt(i, notenwerte[j]);
                notenwerte.SetAt(j, kept);
            }
        }
    }
}
