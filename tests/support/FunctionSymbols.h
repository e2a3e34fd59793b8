// Function-theory symbols for test scores, written with the field names of the symbol record.
#pragma once

#include "document/CVarnelDoc.h"
#include "harmony/chordnames/FunktionValue.h"
#include "harmony/symbols/CFunktionStandard.h"

#include <cstdint>
#include <optional>

/// Stores the function-theory symbol `fields` at n of `doc`, in `key` or else the key of symbol n - 1:
/// `StoreFunction(doc, 0, std::nullopt, {.function_type = CFunktionStandard::kDominant, .z2 = 7})` is a
/// dominant seventh. The fields left out keep the record's defaults (nothing added, both alterations
/// natural); an empty function type makes the whole symbol empty.
inline void StoreFunction(CVarnelDoc& doc, int n, const std::optional<Tonart>& key,
                          const FunktionFields& fields) {
    doc.SetFunktionStandard(n, key, fields.function_type, fields.parallel, fields.inter, fields.bass,
                            fields.z1, fields.alt1, fields.z2, fields.alt2, fields.shortened);
}
