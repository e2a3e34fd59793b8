// Test output and lookup of the per-harmony feature records.
#include "engine/harmonie/Parameter.h"

#include <ostream>

void Parameter::Dump(std::ostream& out) const {
    out << "Harmonie:           ";
    Harmonie.Dump(out);
    for (int v = 0; v < kVoiceCount; ++v) {
        out << "Choralton[" << v << "]:       ";
        Choralton[static_cast<std::size_t>(v)].Dump(out);
    }
    out << "Choralposition:     " << int{Choralposition} << '\n';
    out << "Phrasenposition:    " << int{Phrasenposition} << '\n';
    out << "Betonung Motiv:     " << BetonungMotiv << '\n';
    for (int v = 0; v < kVoiceCount; ++v) {
        const auto i = static_cast<std::size_t>(v);
        out << "Umspielungstyp[" << v << "]:  " << int{Umspielungstyp[i]} << '\n';
        out << "Bewegung[" << v << "]:        " << int{Bewegung[i]} << '\n';
        out << "Intervalltyp[" << v << "]:    " << int{Intervalltyp[i]} << '\n';
    }
}

int Parameterliste::FindIndexAt(int t) const {
    int found = -1;
    for (int i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).Harmonie.zeit <= t) {
            found = i;
        }
    }
    return found;
}

void Parameterliste::Dump(std::ostream& out) const {
    for (int i = 0; i < GetSize(); ++i) {
        out << '[' << i << "]\n";
        ElementAt(i).Dump(out);
    }
}
