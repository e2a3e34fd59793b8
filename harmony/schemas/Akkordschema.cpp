// Building a schema's chord inventory and naming its entries as harmony symbols.
#include "harmony/schemas/Akkordschema.h"

#include "harmony/schemas/AkkordschemaTables.h"

#include <algorithm>

namespace {

// Added-tone class of a chord without added tone.
constexpr uint8_t kNoAddedTone = 4;

// function_type and inter of the major tonic.
constexpr uint8_t kTonic = 1;
constexpr uint8_t kNoInter = 0;

} // namespace

std::string_view AkkordschemaEintrag::GetName() const {
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string_view(name.data(), static_cast<std::size_t>(end - name.begin()));
}

Akkordschema& Akkordschema::SetSchema(int schema) {
    schema_ = schema;
    return *this;
}

void Akkordschema::Build(int minor) {
    entries_.fill(AkkordschemaEintrag{});
    count_ = 0;
    // Without a table for this schema and mode the inventory stays empty: rows kept from an earlier
    // build would belong to another schema or mode and mean other chords.
    const SchemaTable* table = FindSchemaTable(schema_, minor != 0);
    if (table == nullptr) {
        return;
    }
    const std::size_t rows = std::min(table->rows.size(), entries_.size());
    for (std::size_t i = 0; i < rows; ++i) {
        entries_[i] = table->rows[i].entry;
    }
    count_ = table->count;
}

const AkkordschemaEintrag& Akkordschema::GetEntry(int n) const {
    return entries_[static_cast<std::size_t>(std::clamp(n, 0, kRowCount - 1))];
}

int Akkordschema::GetFunktionFields(int n, uint8_t zusatzton, int minor, int& tonartindex,
                                    uint8_t& function_type, uint8_t& parallel, uint8_t& inter,
                                    int8_t& jazz_base, int8_t& jazz_base_shift, std::string& jazz_info1,
                                    std::string& jazz_info2) const {
    tonartindex = -1;
    const SchemaTable* naming = FindSchemaNaming(schema_, minor != 0);
    if (naming != nullptr && n >= 0 && static_cast<std::size_t>(n) < naming->rows.size()) {
        const SchemaTableRow& row = naming->rows[static_cast<std::size_t>(n)];
        if (schema_ == kJazz) {
            jazz_base = row.jazz.base;
            jazz_base_shift = row.jazz.shift;
            jazz_info1 = row.jazz.info1;
            jazz_info2 = row.jazz.info2;
        } else if (row.funktion.tonicWhenPlain && zusatzton == kNoAddedTone) {
            function_type = kTonic;
            parallel = row.funktion.parallel;
            inter = kNoInter;
        } else {
            function_type = row.funktion.function_type;
            parallel = row.funktion.parallel;
            inter = row.funktion.inter;
        }
    }
    if (function_type == 0 && jazz_base == 0) {
        function_type = kTonic;
        return 0;
    }
    return 1;
}
