// Test output and lookup of the per-harmony feature records.
#include "engine/harmonie/Parameter.h"

#include <algorithm>
#include <ostream>

void Parameter::Dump(std::ostream& out) const {
    out << "Harmonie:           ";
    Harmonie.Dump(out);
    for (int v = 0; v < kVoiceCount; ++v) {
        out << "Choralton[" << v << "]:       ";
        Choralton[static_cast<std::size_t>(v)].Dump(out);
    }
    // The int conversion prints the int8_t as a number; streamed directly it would come out as a
    // character.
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
    // Unlike the lookup in Harmoniefolge, a time before the first record gives -1, so callers must
    // check before indexing.
    int found = -1;
    for (int i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).Harmonie.zeit <= t) {
            found = i;
        }
    }
    return found;
}

ParameterTimes::ParameterTimes(const Parameterliste& list) {
    times_.reserve(static_cast<std::size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i) {
        const int t = list.ElementAt(i).Harmonie.zeit;
        // Compared before the push, while back() is still the previous time. Equal times count as
        // ascending, and one step back clears the flag for good.
        ascending_ = ascending_ && (times_.empty() || times_.back() <= t);
        times_.push_back(t);
    }
}

int ParameterTimes::FindIndexAt(int t) const {
    // Bisection needs sorted times; otherwise this walk keeps the last index that qualifies, as
    // the list's own lookup does.
    if (!ascending_) {
        int found = -1;
        for (std::size_t i = 0; i < times_.size(); ++i) {
            if (times_[i] <= t) {
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    // upper_bound finds the first time after t, and the record before it is the answer. For 0, 48,
    // 48, 96 and t = 48 it stops at index 3, giving 2; for t below 0, or no times, the result is
    // -1.
    const auto after = std::upper_bound(times_.begin(), times_.end(), t);
    return static_cast<int>(after - times_.begin()) - 1;
}

void Parameterliste::Dump(std::ostream& out) const {
    for (int i = 0; i < GetSize(); ++i) {
        out << '[' << i << "]\n";
        ElementAt(i).Dump(out);
    }
}
