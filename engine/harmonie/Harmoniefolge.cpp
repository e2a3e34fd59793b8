// Lookups of the harmony sequence.
#include "engine/harmonie/Harmoniefolge.h"

#include <ostream>

namespace {

// A harmony that names a chord: a schema entry, or for a jazz name a root.
bool IsChord(const Harmonie& h) {
    return h.ist_jazz != 0 ? h.jazz_base != 0 : h.schemaeintrag != -1;
}

} // namespace

int Harmoniefolge::FindHarmonieIndexAt(int t) const {
    if (IsEmpty()) {
        return -1;
    }
    // Index 0 is the fallback: a time before the first harmony, or a list without a chord, still
    // gives the first harmony.
    int found = 0;
    for (int i = 0; i < GetSize(); ++i) {
        const Harmonie& h = ElementAt(i);
        // The last match wins, so of two chords with the same time the later one counts. With
        // times 0, 48 and 96 and entry -1 at 48, t = 60 gives index 0.
        if (h.zeit <= t && IsChord(h)) {
            found = i;
        }
    }
    return found;
}

const Harmonie* Harmoniefolge::FindHarmonieAt(int t) const {
    const int i = FindHarmonieIndexAt(t);
    return i < 0 ? nullptr : &ElementAt(i);
}

Harmonie* Harmoniefolge::FindHarmonieAt(int t) {
    const int i = FindHarmonieIndexAt(t);
    return i < 0 ? nullptr : &ElementAt(i);
}

void Harmoniefolge::ResetFirst() {
    if (IsEmpty()) {
        return;
    }
    Harmonie first;
    first.schemaeintrag = 0;
    first.umkehrung = Harmonie::kRootPosition;
    // Must be set, since the default 0 means kAddedNinth. Time and key index fall back to 0.
    first.zusatzton = Harmonie::kNoAddedTone;
    SetAt(0, first);
}

void Harmoniefolge::Dump(std::ostream& out) const {
    for (int i = 0; i < GetSize(); ++i) {
        out << i << ". Harmonie = ";
        ElementAt(i).Dump(out);
    }
}
