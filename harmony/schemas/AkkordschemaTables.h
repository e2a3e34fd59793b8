// The fixed chord tables of the four schemas, with the symbol names of their rows.
#pragma once

#include "harmony/schemas/Akkordschema.h"

#include <cstdint>
#include <span>

/// The function-theory name of a row: `function_type`, `parallel` and `inter` as the symbol
/// classes code them; all zero for a row without a name. `tonicWhenPlain` marks the minor-mode
/// tonic with major third and minor seventh, which is the major tonic when it has no added tone.
struct SchemaFunktionName {
    uint8_t function_type = 0;
    uint8_t parallel = 0;
    uint8_t inter = 0;
    bool tonicWhenPlain = false;
};

/// The jazz name of a row: root degree, its shift, chord suffix and alteration text.
struct SchemaJazzName {
    int8_t base = 0;
    int8_t shift = 0;
    const char* info1 = "";
    const char* info2 = "";
};

/// One row of a fixed table with the name it carries as a symbol (only the part its schema uses).
struct SchemaTableRow {
    AkkordschemaEintrag entry;
    SchemaFunktionName funktion;
    SchemaJazzName jazz;
};

/// The written rows of one schema and mode, and how many of them are in force.
struct SchemaTable {
    std::span<const SchemaTableRow> rows;
    int count = 0;
};

/// The table of a schema and mode, or null where there is none (Romantic minor, unknown schema).
const SchemaTable* FindSchemaTable(int schema, bool minor);

/// The table whose rows carry the symbol names of a schema: Baroque and Romantic share the
/// Baroque names. Null for an unknown schema.
const SchemaTable* FindSchemaNaming(int schema, bool minor);
