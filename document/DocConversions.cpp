// Reading a stored harmony symbol as another kind: the conversions applied with the bass note under it.
#include "document/CVarnelDoc.h"
#include "harmony/chords/ChordSlots.h"
#include "harmony/conversions/GeneralbassConversion.h"
#include "harmony/conversions/JazzConversion.h"
#include "harmony/conversions/SymbolFields.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

// Converts a stored symbol into the fields of another kind. Figured bass names intervals over a
// bass note, so conversions from or to it first ask FindBassNoteUnder, which looks up the note at
// the symbol's layout position and succeeds only if both step and pitch are non-negative. The
// conversions to function theory and jazz work on a plain copy of the caller's fields and store it
// back at the end.
bool CVarnelDoc::FindBassNoteUnder(int n, bool exact, int& step, int& pitch) const {
    int line = 0;
    int x = 0;
    int level = 0;
    GetFunktionLayout(n, line, x, level);
    step = -1;
    pitch = -1;
    GetBassNoteAt(line, x, exact, step, pitch);
    return step >= 0 && pitch >= 0;
}

void CVarnelDoc::ChordTonesToGeneralbass(int n, const Tonart& key, const ChordSlots& chord,
                                         CFunktionGeneralbass& fields) const {
    int step = -1;
    int pitch = -1;
    // The result is ignored on purpose of the signature: step and pitch are handed on even when no
    // bass note was found, and may then be -1.
    FindBassNoteUnder(n, false, step, pitch);
    ::ChordTonesToGeneralbass(key, chord, step, pitch, fields);
}

void CVarnelDoc::ConvertToStandard(int n, const CAbstractFunktion& symbol, CFunktionStandard& fields) const {
    // Starts from the caller's fields, so a symbol that is neither jazz nor figured bass leaves
    // their values as the result.
    FunktionFields converted = ToFunktionFields(fields);
    if (const auto* jazz = dynamic_cast<const CFunktionJazz*>(&symbol)) {
        JazzToFunktion(jazz->key.minor != 0, ToJazzFields(*jazz), converted);
    } else if (const auto* figured = dynamic_cast<const CFunktionGeneralbass*>(&symbol)) {
        int step = -1;
        int pitch = -1;
        if (FindBassNoteUnder(n, figured->IsPlainChord(), step, pitch)) {
            GeneralbassToFunktion(figured->key, *figured, step, pitch, converted);
        } else if (figured->bass_isvorrausnahme != 0) {
            // Without a bass note only a figure with this flag becomes not convertible; any other
            // keeps the values the caller passed in.
            converted.function_type = CFunktionStandard::kNotConvertible;
        }
    }
    StoreFunktionFields(converted, fields);
}

void CVarnelDoc::ConvertToJazz(int n, const CAbstractFunktion& symbol, CFunktionJazz& fields) const {
    JazzFields converted = ToJazzFields(fields);
    if (const auto* standard = dynamic_cast<const CFunktionStandard*>(&symbol)) {
        FunktionToJazz(standard->key.minor != 0, ToFunktionFields(*standard), converted);
    } else if (const auto* figured = dynamic_cast<const CFunktionGeneralbass*>(&symbol)) {
        int step = -1;
        int pitch = -1;
        if (FindBassNoteUnder(n, figured->IsPlainChord(), step, pitch)) {
            GeneralbassToJazz(figured->key, *figured, step, pitch, converted);
        } else {
            // Stricter than ConvertToStandard: a figure without a bass note is never convertible
            // to jazz, whatever its flags.
            converted.jazz_base = CFunktionJazz::kNotConvertible;
        }
    }
    StoreJazzFields(converted, fields);
}

void CVarnelDoc::ConvertToGeneralbass(int n, const CAbstractFunktion& symbol,
                                      CFunktionGeneralbass& fields) const {
    int step = -1;
    int pitch = -1;
    // A missing bass note does not stop the conversion; the routines below receive the negative
    // values. A symbol already in figured bass matches neither cast and leaves fields untouched.
    FindBassNoteUnder(n, false, step, pitch);
    if (const auto* standard = dynamic_cast<const CFunktionStandard*>(&symbol)) {
        FunktionToGeneralbass(standard->key, ToFunktionFields(*standard), step, pitch, fields);
    } else if (const auto* jazz = dynamic_cast<const CFunktionJazz*>(&symbol)) {
        JazzToGeneralbass(jazz->key, ToJazzFields(*jazz), step, pitch, fields);
    }
}
