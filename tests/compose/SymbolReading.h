// Reading the harmony symbols of a score in tests: a symbol's harmony's fields (its onset: SymbolColumns.h).
#pragma once

#include "document/CVarnelDoc.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/values/Tonart.h"
#include "model/xml/XMLConverter.h"
#include "tests/document/SymbolColumns.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

/// Symbol n's function-theory reading as "type,bass,z1,alt1", with "key:" in front when asked.
inline std::string SymbolFields(const CVarnelDoc& doc, int n, bool withKey = false) {
    Tonart key;
    CFunktionStandard fields;
    doc.GetFunktionAsStandard(n, key, fields);
    return (withKey ? std::to_string(key.GetIndex()) + ":" : std::string()) +
           std::to_string(fields.function_type) + "," + std::to_string(fields.bass) + "," +
           std::to_string(fields.z1) + "," + std::to_string(fields.alt1);
}

/// The function type of every symbol in order (0 an empty symbol).
inline std::vector<int> FunctionTypes(const CVarnelDoc& doc) {
    std::vector<int> types;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        Tonart key;
        CFunktionStandard fields;
        doc.GetFunktionAsStandard(n, key, fields);
        types.push_back(fields.function_type);
    }
    return types;
}

/// The symbols of the row by their onsets, each as the fields the file stores of it (kind, chord, key,
/// level), a key pair as two.
inline std::map<int, std::vector<std::string>> StoredSymbols(const CVarnelDoc& doc) {
    std::map<int, std::vector<std::string>> symbols;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        symbols[SymbolOnsetOf(doc, n)].push_back(
            XMLConverter::WriteElement(std::as_const(doc).GetFunktion(n).WriteXML().get(), 0));
    }
    return symbols;
}
