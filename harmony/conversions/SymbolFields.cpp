// Copying the fields of stored function-theory and jazz symbols to and from their plain field sets.
#include "harmony/conversions/SymbolFields.h"

#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

// Copies fields one to one between the stored symbol classes and the plain structs that the
// conversions work on. Reading returns a separate value, so changes reach the symbol only through
// the matching store function. Nothing is checked or translated on the way, so a marker such as 66
// passes through unchanged.
FunktionFields ToFunktionFields(const CFunktionStandard& symbol) {
    FunktionFields fields;
    fields.function_type = symbol.function_type;
    fields.parallel = symbol.parallel;
    fields.inter = symbol.inter;
    fields.bass = symbol.bass;
    fields.z1 = symbol.z1;
    fields.alt1 = symbol.alt1;
    fields.z2 = symbol.z2;
    fields.alt2 = symbol.alt2;
    fields.shortened = symbol.shortened;
    return fields;
}

// Overwrites unconditionally: a caller that wants to keep the old symbol after a failed conversion
// must test function_type for 66 first.
void StoreFunktionFields(const FunktionFields& fields, CFunktionStandard& symbol) {
    symbol.function_type = fields.function_type;
    symbol.parallel = fields.parallel;
    symbol.inter = fields.inter;
    symbol.bass = fields.bass;
    symbol.z1 = fields.z1;
    symbol.alt1 = fields.alt1;
    symbol.z2 = fields.z2;
    symbol.alt2 = fields.alt2;
    symbol.shortened = fields.shortened;
}

JazzFields ToJazzFields(const CFunktionJazz& symbol) {
    JazzFields fields;
    fields.jazz_base = symbol.jazz_base;
    fields.jazz_base_shift = symbol.jazz_base_shift;
    fields.jazz_info1 = symbol.jazz_info1;
    fields.jazz_info2 = symbol.jazz_info2;
    fields.jazz_bass = symbol.jazz_bass;
    fields.jazz_bass_shift = symbol.jazz_bass_shift;
    return fields;
}

// After a failed conversion jazz_base is 66 while the other five fields are leftovers, and all six
// would be stored together.
void StoreJazzFields(const JazzFields& fields, CFunktionJazz& symbol) {
    symbol.jazz_base = fields.jazz_base;
    symbol.jazz_base_shift = fields.jazz_base_shift;
    symbol.jazz_info1 = fields.jazz_info1;
    symbol.jazz_info2 = fields.jazz_info2;
    symbol.jazz_bass = fields.jazz_bass;
    symbol.jazz_bass_shift = fields.jazz_bass_shift;
}
