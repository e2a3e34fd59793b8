// Writing a drawn cadence into a harmonisation run: its harmonies, scaled to the harmonic rhythm and
// written in the key the match transposed it to.
#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Satzkontext.h"
#include "engine/harmoniser/HarmonisierungLauf.h"
#include "engine/rules/SuccessionChecks.h"

#include <algorithm>
#include <cstdint>

Tonleiter HarmonisierungLauf::TransposedKey(const Kadenz& cadence, int transposition) const {
    Tonleiter key = cadence.key;
    // The double remainder keeps the tonic in 0 to 11 even for a downward transposition: tonic 2
    // moved by -5 gives -3, then 9.
    key.tonic = static_cast<int8_t>(((k_.tonleiter.tonic + transposition) % 12 + 12) % 12);
    key.ComputeSignature();
    return key;
}

Harmonie HarmonisierungLauf::PrecedingHarmony(int i) const {
    const Harmoniefolge& H = k_.harmonien;
    // PrepareSequence and every insertion leave ins_ just behind the last harmony before the
    // current time point, so the entry before it is the one in force.
    if (ins_ > 0 && !H.IsEmpty()) {
        return H.GetAt(ins_ - 1);
    }
    return k_.parameter.GetAt(i - 1).Harmonie;
}

void HarmonisierungLauf::CoverTimePoints(int k0, int k1, const Harmonie& h) {
    for (int k = std::max(k0, base_); k < k1; ++k) {
        if (k - base_ >= k_.parameter.GetSize()) {
            return;
        }
        Harmonie& target = k_.parameter[k - base_].Harmonie;
        target = h;
        // The copied harmony brings its own onset, so each record gets the time of its own time
        // point instead.
        target.zeit = static_cast<int>(k_.zeitpunkte.GetAt(k));
    }
}

// Row starts are summed from durations scaled one by one, as PlanCadence sums them. At distance 4,
// rows of 4 and 4 sixteenths with start 2 give startUnits 6; the second row begins at 12, so row 1
// is returned with offset 6.
std::size_t HarmonisierungLauf::FirstRowFrom(const Kadenz& cadence, int start, int64_t& offset) const {
    const int64_t startUnits = ScaledUnits(start);
    int64_t acc = 0;
    for (std::size_t r = 0; r < cadence.harmonien.size(); ++r) {
        if (acc >= startUnits) {
            offset = acc - startUnits;
            return r;
        }
        acc += ScaledUnits(cadence.harmonien[r].duration);
    }
    return cadence.harmonien.size();
}

// Changes no state, so CadenceMakesParallels can try a match and InsertCadence later gets the same
// spans for it. The callers check match.kadenz against the list beforehand, because it is used as
// an index here.
HarmonisierungLauf::CadencePlan HarmonisierungLauf::PlanCadence(int i, int t, const Kadmatch& match) const {
    CadencePlan plan;
    const Kadenz& cadence = cadences_.kadenzen[static_cast<std::size_t>(match.kadenz)];
    const int keyIndex = TransposedKey(cadence, match.transposition).GetIndex();
    const auto& rows = cadence.harmonien;

    int64_t offset = 0;
    std::size_t row = FirstRowFrom(cadence, match.start, offset);
    // With next still -1, Run falls back to ChooseHarmony for this time point.
    if (row == rows.size()) {
        return plan;
    }
    int64_t pos = t + offset;
    if (pos >= to_) {
        return plan;
    }
    const int end = base_ + last_;
    int k0 = std::min(FirstTimePointFrom(pos), end);

    // Time points before the first written harmony keep the harmony in force before the cadence.
    Harmonie current = PrecedingHarmony(i);
    plan.spans.push_back({base_ + i, k0, current, false});
    int64_t acc = 0;
    for (; row < rows.size() && pos < to_; ++row) {
        const KadenzHarmonie& line = rows[row];
        bool written = false;
        // A row without a harmony, or one whose symbol cannot be read in the schema, prolongs the
        // current harmony and adds nothing to the sequence.
        if (line.CarriesHarmony()) {
            Harmonie symbol = line.harmonie;
            symbol.tonartindex = keyIndex;
            Harmonie harmonie;
            harmonie.zeit = static_cast<int>(pos);
            if (harmonie.SetFromFunktion(k_.akkordschema, k_.tonleiter, symbol)) {
                harmonie.kadenz_nr = match.kadenz;
                harmonie.kadenz_wert1 = match.start;
                harmonie.kadenz_wert2 = match.transposition;
                current = harmonie;
                written = true;
            }
        }
        acc += ScaledUnits(line.duration);
        pos = t + offset + acc;
        // A row that lies between two time points gives an empty span. With time points at 0, 12
        // and 24 and rows of 6 units, the second row starts at 6 and ends at 12, so k0 and k1 are
        // both 1: its harmony enters the sequence but no record.
        const int k1 = std::min(FirstTimePointFrom(pos), end);
        plan.spans.push_back({k0, k1, current, written});
        k0 = std::max(k0, k1);
    }
    // A cadence of no length still covers its own time point, so the walk always moves on.
    if (k0 <= base_ + i) {
        plan.spans.push_back({base_ + i, base_ + i + 1, current, false});
        k0 = base_ + i + 1;
    }
    plan.next = k0 - base_;
    return plan;
}

int HarmonisierungLauf::InsertCadence(int i, int t, const Kadmatch& match) {
    const CadencePlan plan = PlanCadence(i, t, match);
    for (const CadenceSpan& span : plan.spans) {
        if (span.written) {
            ins_ = std::clamp(ins_, 0, k_.harmonien.GetSize());
            k_.harmonien.InsertAt(ins_, span.harmonie);
            // Moving on after each insertion keeps the cadence's harmonies in the order of their
            // spans.
            ++ins_;
        }
        CoverTimePoints(span.k0, span.k1, span.harmonie);
    }
    return plan.next;
}

// Needs i of at least 1, since the comparison starts from an earlier record; DrawCadence filters
// only then. A plan without spans makes no parallels, so such a match stays in the list.
bool HarmonisierungLauf::CadenceMakesParallels(int i, int t, const Kadmatch& match) const {
    const Parameterliste& P = k_.parameter;
    // Each written harmony is tried at the first time point it covers, after the chord that sounds last
    // before it (over a resting melody every voice rests, and nothing moves from or into a chord there).
    const int before = SoundingBefore(i);
    Parameter previous = AsVoiced(before, P.GetAt(before).Harmonie);
    for (const CadenceSpan& span : PlanCadence(i, t, match).spans) {
        const int first = span.k0 - base_;
        const int last = span.k1 - base_ - 1;
        // Empty spans, and spans starting at record 0 or beyond the records, are neither tested
        // nor used as the previous chord.
        if (first < 1 || last < first || first >= P.GetSize()) {
            continue;
        }
        if (span.written && !MelodyRestsAt(first) &&
            CheckSuccessionParallels(AsVoiced(first, span.harmonie), previous, -1, k_.tonleiter,
                                     k_.akkordschema) == 1) {
            return true;
        }
        // The melody can move while a harmony is held, so the next chord is compared with the
        // span's last sounding time point. If the melody rests throughout the span, the earlier
        // chord stays the reference.
        int sounding = last;
        while (sounding >= first && MelodyRestsAt(sounding)) {
            --sounding;
        }
        if (sounding >= first) {
            previous = AsVoiced(sounding, span.harmonie);
        }
    }
    return false;
}
