// The voicing candidates of one harmony.
#pragma once

#include "engine/rules/Akkord.h"
#include "model/lists/Objektliste.h"

/// The candidates of one harmony, in the order they were enumerated or sorted; owns them.
class Akkordliste : public Objektliste<Akkord> {
public:
    /// Appends a copy of the candidate; returns its index.
    int AddCopy(const Akkord& akkord) { return Add(akkord); }
};
