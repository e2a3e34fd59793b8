// The built-in variation styles of the phrase-variation command.
#pragma once

#include "model/lists/Objektliste.h"
#include "styles/VariationsstilEintrag.h"

#include <string_view>

/// The five built-in variation styles, filled by the constructor and never changed; users cannot add,
/// change or remove variation styles. Element access (`GetAt`) clamps the index into the list, so -1
/// gives the first style. `GetVariationsstilliste` gives the process's list.
///
/// Every style's models are to be trained on the four-part Bach chorales of the example corpus (the
/// digital edition by C. S. Sapp, CC BY-NC-SA 4.0): the motifs are those of the chorale voices. Each
/// row has four class groups; group g (1-4) uses line g of its class tree's level list, so a trained
/// tree lists the cut thresholds in group order, each cutting the tree into that group's class count:
///
/// | row | name                       | file word     | class counts  | levels     | motif length |
/// |-----|----------------------------|---------------|---------------|------------|--------------|
/// | 1   | "Partita 1 (Bach)"         | parti_train   | 12, 20, 5, 77 | 1, 2, 3, 4 | 4            |
/// | 2   | "Chorale triplets (Bach)"  | parti_train_d | 3, 2, 5, 30   | 1, 2, 3, 4 | 3            |
/// | 3   | "Chorale arpeggios (Bach)" | quarn1p       | 3, 2, 6, 36   | 1, 2, 3, 4 | 4            |
/// | 4   | "Chorale steps (Bach)"     | quarn2p       | 2, 3, 5, 22   | 1, 2, 3, 4 | 4            |
/// | 5   | "Chorale mixture (Bach)"   | quarnmix      | 2, 3, 5, 6    | 1, 2, 3, 4 | 4            |
class Variationsstilliste : public Objektliste<VariationsstilEintrag> {
public:
    static constexpr int kGrowBy = 64;
    static constexpr int kStyleCount = 5;

    /// Builds the five rows in the order above.
    Variationsstilliste();

    /// Index of the first style whose display name equals `name` exactly (letter case counts); -1 when
    /// there is none.
    int FindStil(std::string_view name) const;
};

/// The process's list of variation styles, built on first use and constant afterwards.
const Variationsstilliste& GetVariationsstilliste();
