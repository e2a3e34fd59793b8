// The score document's symbols set and read as roman numerals and chord degrees, the two display
// forms that are converted to and from function theory rather than stored.
#include "document/CVarnelDoc.h"
#include "harmony/conversions/SymbolFields.h"
#include "harmony/displaymodes/RomanConversion.h"
#include "harmony/displaymodes/StufenConversion.h"
#include "harmony/symbols/CFunktionStandard.h"

// Sets and reads symbols as roman numerals or chord degrees by way of function theory fields, the
// form in which the setters store them. Only the mode, major or minor, enters these conversions.
// When no key is given, the setters take the mode from the key at the symbol before, n - 1, yet
// still pass the empty key on to SetFunktionStandard.
void CVarnelDoc::SetFunktionAsRoman(int n, const std::optional<Tonart>& key, const RomanFields& roman) {
    const Tonart mode = key.has_value() ? *key : GetFunktionKey(n - 1);
    FunktionFields f;
    RomanToFunktion(mode.minor != 0, roman, f);
    SetFunktionStandard(n, key, f.function_type, f.parallel, f.inter, f.bass, f.z1, f.alt1, f.z2, f.alt2,
                        f.shortened);
}

void CVarnelDoc::SetFunktionAsStufen(int n, const std::optional<Tonart>& key, const StufenFields& stufen) {
    const Tonart mode = key.has_value() ? *key : GetFunktionKey(n - 1);
    FunktionFields f;
    StufenToFunktion(mode.minor != 0, stufen, f);
    // A degree with no counterpart is stored as default fields, so the marker itself never reaches
    // the symbol.
    if (f.function_type == CFunktionStandard::kNotConvertible) {
        f = FunktionFields{};
    }
    SetFunktionStandard(n, key, f.function_type, f.parallel, f.inter, f.bass, f.z1, f.alt1, f.z2, f.alt2,
                        f.shortened);
}

void CVarnelDoc::GetFunktionAsRoman(int n, Tonart& key, RomanFields& roman) const {
    CFunktionStandard fields;
    // Must come first: the conversion takes the mode from key as this call leaves it.
    GetFunktionAsStandard(n, key, fields);
    FunktionToRoman(key.minor != 0, ToFunktionFields(fields), roman);
}

void CVarnelDoc::GetFunktionAsStufen(int n, Tonart& key, StufenFields& stufen) const {
    CFunktionStandard fields;
    GetFunktionAsStandard(n, key, fields);
    FunktionToStufen(key.minor != 0, ToFunktionFields(fields), stufen);
}
