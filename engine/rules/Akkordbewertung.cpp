// The rating of one voicing candidate: its text dump.
#include "engine/rules/Akkordbewertung.h"

#include <cstddef>
#include <ostream>

namespace {

// Writes a rating as plain text, one "name = value" line per field and one indexed line per array
// element, in the fixed order that Dump lists them. Taking the value as int makes the uint8_t
// fields print as numbers.
void DumpField(std::ostream& out, const char* name, int value) {
    out << name << " = " << value << '\n';
}

// N is deduced from the argument, so the same code serves the five chord tones and the four
// voices.
template <std::size_t N>
void DumpArray(std::ostream& out, const char* name, const std::array<uint8_t, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        // Without the cast a uint8_t would be streamed as a character: a stored 13 would come out
        // as a carriage return.
        out << name << '[' << i << "] = " << static_cast<int>(values[i]) << '\n';
    }
}

} // namespace

// Only reads the rating; the recorded violations are not part of the text.
void Akkordbewertung::Dump(std::ostream& out) const {
    DumpField(out, "filter_stimmueberschneidung", filter_stimmueberschneidung);
    DumpField(out, "filter_stimmabstand", filter_stimmabstand);
    DumpField(out, "filter_dissonanzen", filter_dissonanzen);
    DumpField(out, "filter_vollstaendigkeit", filter_vollstaendigkeit);
    DumpField(out, "filter_korrektheit", filter_korrektheit);
    DumpArray(out, "bew_tonverdoppelung", bew_tonverdoppelung);
    DumpField(out, "bew_unisono", bew_unisono);
    DumpField(out, "bew_enge_lage", bew_enge_lage);
    DumpField(out, "filter_spruenge", filter_spruenge);
    DumpField(out, "filter_parallelen", filter_parallelen);
    DumpField(out, "filter_dissonanzenaufloesung", filter_dissonanzenaufloesung);
    DumpField(out, "filter_querstand", filter_querstand);
    DumpArray(out, "bew_stimmf_einzeln", bew_stimmf_einzeln);
    DumpField(out, "bew_neutralitaet", bew_neutralitaet);
    DumpField(out, "bew_bewegtheit", bew_bewegtheit);
}
