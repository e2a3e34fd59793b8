// Copying, clearing and classifying figured-bass symbols.
#include "harmony/symbols/CFunktionGeneralbass.h"

#include <algorithm>

void CFunktionGeneralbass::CopyFrom(const CFunktionGeneralbass& other, bool withText) {
    // Every field of the kind is overwritten, so no Clear first: that would also empty the source of
    // a copy onto itself.
    bass_isakkord = other.bass_isakkord;
    bass_isvorrausnahme = other.bass_isvorrausnahme;
    figures = other.figures;
    CAbstractFunktion::CopyFrom(other, withText);
}

void CFunktionGeneralbass::Clear() {
    figures.clear();
    bass_isakkord = 0;
    bass_isvorrausnahme = 0;
}

bool CFunktionGeneralbass::IsPlainChord() const {
    return bass_isakkord != 0 && bass_isvorrausnahme == 0 &&
           std::all_of(figures.begin(), figures.end(),
                       [](const std::string& figure) { return figure.empty(); });
}
