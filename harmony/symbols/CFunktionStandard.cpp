// Copying and clearing function-theory symbols.
#include "harmony/symbols/CFunktionStandard.h"

// Clone and the copy constructor both come through here, so a field left out would keep its
// default in the copy.
void CFunktionStandard::CopyFrom(const CFunktionStandard& other, bool withText) {
    function_type = other.function_type;
    parallel = other.parallel;
    inter = other.inter;
    bass = other.bass;
    z1 = other.z1;
    alt1 = other.alt1;
    z2 = other.z2;
    alt2 = other.alt2;
    shortened = other.shortened;
    CAbstractFunktion::CopyFrom(other, withText);
}

// Zero in alt1 or alt2 equals kLowered, so neither byte alone marks a cleared symbol.
void CFunktionStandard::Clear() {
    function_type = kEmpty;
    parallel = 0;
    inter = 0;
    bass = 0;
    z1 = 0;
    alt1 = 0;
    z2 = 0;
    alt2 = 0;
    shortened = 0;
}
