// The rename of a style as the Modify command of the style window makes it.
#pragma once

#include "styles/CatalogueChange.h"
#include "styles/Stilliste.h"

#include <string>

namespace trainingtest {

/// Renames the first listed style `from` of `catalogue` to `to` as the Modify command does: the style as
/// this copy holds it, with the new name, replacing the style of the old name in the catalogue file.
inline CatalogueChangeResult RenameStyle(Stilliste& catalogue, const std::string& from,
                                         const std::string& to) {
    const StilEintrag old = catalogue[catalogue.FindStil(from)];
    StilEintrag renamed = old;
    renamed.name = to;
    return catalogue.Change(ReplacingStyle(from, renamed, old));
}

} // namespace trainingtest
