// The chord tones of the document's symbols, and the respelling of jazz roots after a key change.
#include "document/CVarnelDoc.h"
#include "harmony/chords/ChordSlots.h"
#include "harmony/chords/GeneralbassChordTones.h"
#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/chords/StandardChordTones.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

#include <cstddef>
#include <cstdint>

namespace {

// Works out the tones of a harmony symbol: its fields are read as function theory, jazz or figured
// bass, and the matching chord routine fills the ChordSlots. GetFunktionChord goes by the kind
// stored, GetFunktionChordAsDisplayed by the display mode, with the former as fallback where no
// conversion exists. RespellJazzFunktionen stands apart and rewrites stored jazz degrees in place.
void ComputeChord(const Tonart& key, const CFunktionStandard& f, ChordSlots& chord) {
    ComputeStandardFunktionChord(key, f.function_type, f.parallel, f.inter, f.bass, f.z1, f.alt1, f.z2,
                                 f.alt2, f.shortened, chord);
}

void ComputeChord(const Tonart& key, const CFunktionJazz& f, ChordSlots& chord) {
    ComputeJazzFunktionChord(key, f.jazz_base, f.jazz_base_shift, f.jazz_info1, f.jazz_info2, f.jazz_bass,
                             f.jazz_bass_shift, chord);
}

// Respells one degree and shift pair of a jazz symbol in place.
void Respell(const Tonart& key, int8_t& degree, int8_t& shift) {
    // NormalizeJazzDegree changes its int arguments, so the narrow fields go through int copies
    // and are written back afterwards.
    int d = degree;
    int s = shift;
    NormalizeJazzDegree(key, d, s);
    degree = static_cast<int8_t>(d);
    shift = static_cast<int8_t>(s);
}

} // namespace

void CVarnelDoc::GetFunktionChord(int n, ChordSlots& chord) const {
    Tonart key = GetKey();
    if (IsFunktionJazz(n)) {
        CFunktionJazz fields;
        GetFunktionAsJazz(n, key, fields);
        ComputeChord(key, fields, chord);
        return;
    }
    if (IsFunktionGeneralbass(n)) {
        // Cleared before the bass note is sought, so that a figure without one yields a chord with
        // no root instead of the caller's earlier tones.
        chord.Clear(ChordSlots::kNoRoot);
        const auto* symbol =
            dynamic_cast<const CFunktionGeneralbass*>(funktionen_[static_cast<std::size_t>(n)].get());
        if (symbol == nullptr) {
            return;
        }
        int step = -1;
        int pitch = -1;
        if (FindBassNoteUnder(n, symbol->IsPlainChord(), step, pitch)) {
            ComputeGeneralbassChordTones(*symbol, step, pitch, chord);
        }
        return;
    }
    CFunktionStandard fields;
    GetFunktionAsStandard(n, key, fields);
    ComputeChord(key, fields, chord);
}

void CVarnelDoc::GetFunktionChordAsDisplayed(int n, ChordSlots& chord) const {
    // Only a figured bass symbol shown in another mode is converted; a jazz symbol, for example,
    // keeps the chord of its stored kind in every mode.
    if (!IsFunktionGeneralbass(n) || GetFunktionDisplayMode() == kFiguredBass) {
        GetFunktionChord(n, chord);
        return;
    }
    Tonart key = GetKey();
    if (GetFunktionDisplayMode() >= kJazz) {
        CFunktionJazz fields;
        GetFunktionAsJazz(n, key, fields);
        // The marker sits in the field that otherwise holds the root degree, so it must be caught
        // before ComputeChord reads it as one.
        if (fields.jazz_base == CFunktionJazz::kNotConvertible) {
            GetFunktionChord(n, chord);
            return;
        }
        ComputeChord(key, fields, chord);
        return;
    }
    CFunktionStandard fields;
    GetFunktionAsStandard(n, key, fields);
    if (fields.function_type == CFunktionStandard::kNotConvertible) {
        GetFunktionChord(n, chord);
        return;
    }
    ComputeChord(key, fields, chord);
}

void CVarnelDoc::RespellJazzFunktionen() {
    for (auto& symbol : funktionen_.MutableAll()) {
        if (auto* jazz = dynamic_cast<CFunktionJazz*>(symbol.get())) {
            // Root and bass are respelled in the key the symbol itself carries, not the
            // document's.
            Respell(jazz->key, jazz->jazz_base, jazz->jazz_base_shift);
            Respell(jazz->key, jazz->jazz_bass, jazz->jazz_bass_shift);
        }
    }
}
