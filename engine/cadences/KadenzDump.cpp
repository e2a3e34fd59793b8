// Test output of the cadence database: the cadences, their harmonies and patterns, and the matches.
#include "engine/cadences/Kadenz.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/cadences/Kadmatchliste.h"

#include <cstddef>
#include <ostream>

// Writes cadences and matches as labelled text, each level handing its parts to the next: the list
// to its cadences, a cadence to its harmonies, a harmony to its note and chord. The methods are
// const and change nothing but the stream.
void KadenzHarmonie::Dump(std::ostream& out) const {
    out << "Nummer = " << number << " Dauer = " << duration << " Melodienote = ";
    melody.Dump(out);
    harmonie.Dump(out);
}

void Kadenz::Dump(std::ostream& out) const {
    // The total duration and the style label are not printed. The cast makes the tonic appear as a
    // number even if its type is a character type.
    out << "Komponist: " << composer << "\n"
        << "Werk: " << work << "\n"
        << "Textzeile: " << text_line << "\n"
        << "Choralzeile: " << chorale_line << "\n"
        << "Lokaltypisierung: " << category << "\n"
        << "Tonart: " << static_cast<int>(key.tonic) << " " << key.minor << "\n"
        << "Schlussart: " << cadence_type << "\n"
        << "Wendung: " << idiom << "\n"
        << "Antepaenultima: " << antepenultimate << "\n"
        << "Paenultima: " << penultimate << "\n"
        << "Bearbeiter: " << editor << "\n"
        << "Kadenzharmonieliste:\n";
    for (std::size_t k = 0; k < harmonien.size(); ++k) {
        out << "[" << k << "] ";
        harmonien[k].Dump(out);
    }
    out << "Kadenzpattern: ";
    // Marks and tones are separate vectors, so the loop stops at the shorter one.
    for (std::size_t k = 0; k < muster.tones.size() && k < muster.marks.size(); ++k) {
        out << "(" << muster.marks[k] << " " << muster.tones[k] << ") ";
    }
    out << "\nFermatenpos = " << muster.fermata << "\n";
}

void Kadenzliste::Dump(std::ostream& out) const {
    for (std::size_t k = 0; k < kadenzen.size(); ++k) {
        out << k << ". KADENZ:\n";
        kadenzen[k].Dump(out);
        out << "\n";
    }
}

void Kadmatchliste::Dump(std::ostream& out) const {
    for (std::size_t k = 0; k < matches.size(); ++k) {
        // The cadence appears by its stored number only; its content has to be looked up in the
        // list's own dump.
        out << k << ". KADMATCH:\n"
            << "Kadenznr = " << matches[k].kadenz << "\n"
            << "Startposition = " << matches[k].start << "\n"
            << "Transposition = " << matches[k].transposition << "\n\n";
    }
}
