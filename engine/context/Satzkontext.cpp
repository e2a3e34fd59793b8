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
    return GetAppMelodyVoice();
}

void Satzkontext::BuildNotenwerte() {
    notenwerte.RemoveAll();
    // The plain lengths 3 to 48 with their triplet lengths (two thirds) and their dotted lengths
    // (three halves) where those are whole units.
    for (const uint32_t length : {2U, 3U, 4U, 6U, 8U, 9U, 12U, 16U, 18U, 24U, 32U, 36U, 48U, 72U}) {
        notenwerte.Add(length);
    }
}
