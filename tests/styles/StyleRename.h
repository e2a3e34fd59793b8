// The rename of a style as the Modify command of the style window makes it.
#pragma once

#include "styles/CatalogueChange.h"
#include "styles/Stilliste.h"

#include <string>

namespace trainingtest {

/// Renames the listed style `from` of `catalogue` (the one with `occurrence` others of the name before
/// it; 0: the first) to `to` as the Modify command does: the style as this copy holds it, with the new
/// name, replacing that entry in the catalogue file.
inline CatalogueChangeResult RenameStyle(Stilliste& catalogue, const std::string& from, const std::string& to,
                                         int occurrence = 0) {
    const HeldStyle held(catalogue, catalogue.FindStil(from, occurrence));
    StilEintrag renamed = held.Entry();
    renamed.name = to;
    return catalogue.Change(ReplacingStyle(held, renamed));
}

} // namespace trainingtest
