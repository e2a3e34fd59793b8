// Naming a chord given as tones through the chord-name tables.
#include "harmony/conversions/ChordTonesToName.h"

#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/chords/KeyLetters.h"

#include <cstddef>

namespace {

// Turns a chord's slots into a signature, looks it up and parses the stored value into the
// caller's fields. Function symbols have separate tables for major and minor, whereas jazz names
// share theirs and are converted to the mode afterwards. A miss writes only the 66 marker, so
// callers must check that field before using the others.
constexpr int8_t kJazzNotConvertible = 66;
constexpr uint8_t kFunktionNotConvertible = 66;

} // namespace

void ExpressInModeScale(bool minor, int8_t& degree, int8_t& shift) {
    if (!minor || degree < 1 || degree > 7) {
        return;
    }
    const auto index = static_cast<std::size_t>(degree - 1);
    // The two scales differ by 1 at degrees 3, 6 and 7: E flat, degree 3 with shift -1 in C major,
    // becomes degree 3 with shift 0 in minor.
    shift = static_cast<int8_t>(shift + kMajorSemitones[index] - kNaturalMinorSemitones[index]);
}

void ChordTonesToJazz(bool minor, const ChordSlots& chord, bool withLabels, JazzFields& jazz) {
    const ChordNameTables& tables = GetChordNameTables();
    const std::string* value = nullptr;
    if (withLabels) {
        value = tables.Find(ChordNameTable::JazzNameByChord, MakeChordSignature(chord, true));
        if (value == nullptr) {
            // A chord without its root (a shortened seventh) is filed with labels counted from 1.
            ChordSlots renumbered = chord;
            NormalizeChordLabels(renumbered);
            value = tables.Find(ChordNameTable::JazzNameByChord, MakeChordSignature(renumbered, true));
        }
    } else {
        value = tables.Find(ChordNameTable::JazzNameByTones, MakeChordSignature(chord, false));
    }
    if (value == nullptr) {
        jazz.jazz_base = kJazzNotConvertible;
        return;
    }
    if (!ParseJazzValue(*value, jazz)) {
        return;
    }
    // Runs once, and only on freshly parsed degrees, because each call adds the scale difference
    // to the shift again.
    ExpressInModeScale(minor, jazz.jazz_base, jazz.jazz_base_shift);
    ExpressInModeScale(minor, jazz.jazz_bass, jazz.jazz_bass_shift);
}

void ChordTonesToFunktion(bool minor, const ChordSlots& chord, bool withLabels, FunktionFields& funktion) {
    ChordNameTable table = ChordNameTable::MajorFunktionByTones;
    if (withLabels) {
        table = minor ? ChordNameTable::MinorFunktionByChord : ChordNameTable::MajorFunktionByChord;
    } else if (minor) {
        table = ChordNameTable::MinorFunktionByTones;
    }
    // The label flag must choose both the table and the signature form, since the two kinds of
    // table are keyed differently.
    const std::string* value = GetChordNameTables().Find(table, MakeChordSignature(chord, withLabels));
    if (value == nullptr) {
        funktion.function_type = kFunktionNotConvertible;
        return;
    }
    ParseFunktionValue(*value, funktion);
}
