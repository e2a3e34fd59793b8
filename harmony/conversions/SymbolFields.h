// Copying the fields of stored function-theory and jazz symbols to and from their plain field sets.
#pragma once

#include "harmony/chordnames/FunktionValue.h"
#include "harmony/chordnames/JazzValue.h"

class CFunktionJazz;
class CFunktionStandard;

/// The nine fields of a function-theory symbol.
FunktionFields ToFunktionFields(const CFunktionStandard& symbol);
/// Writes the nine fields into a function-theory symbol; its key, annotation and layout stay.
void StoreFunktionFields(const FunktionFields& fields, CFunktionStandard& symbol);

/// The six fields of a jazz symbol.
JazzFields ToJazzFields(const CFunktionJazz& symbol);
/// Writes the six fields into a jazz symbol; its key, annotation and layout stay.
void StoreJazzFields(const JazzFields& fields, CFunktionJazz& symbol);
