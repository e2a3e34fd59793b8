// The built-in variation styles: five fixed rows whose file names derive from a file word and class counts.
#include "styles/Variationsstilliste.h"

#include "model/options/StyleNames.h"

#include <cstddef>
#include <string>

namespace {

// A row keeps only what differs between styles; MakeEntry derives the file names and levels from
// it. The views point at string literals, which lets the table be constexpr and keeps them valid
// for the whole run.
struct Row {
    std::string_view name;
    std::string_view description;
    std::string_view fileWord;
    // The counts within one row must differ: each goes into its group's net names, so two equal
    // ones would give two groups the same files.
    std::array<std::int32_t, VariationsstilEintrag::kMaxLevels> classCounts;
    std::int32_t motifLength;
};

// All models are trained on the chorale corpus (data/README.md); the descriptions say which figures
// each one favours. The three-note model cannot share the four-note material, so the mixture leaves it out.
constexpr Row kRows[Variationsstilliste::kStyleCount] = {
    {kDefaultVariationStyleName,
     "Flowing four-note motifs learned from the voices of the Bach chorales",
     "parti_train",
     {12, 20, 5, 77},
     4},
    {"Chorale triplets (Bach)",
     "Swaying three-note motifs learned from the voices of the Bach chorales in triple meter",
     "parti_train_d",
     {3, 2, 5, 30},
     3},
    {"Chorale arpeggios (Bach)",
     "Arpeggiated four-note motifs over chord tones, learned from the voices of the Bach chorales",
     "quarn1p",
     {3, 2, 6, 36},
     4},
    {"Chorale steps (Bach)",
     "Swaying four-note motifs in steps learned from the voices of the Bach chorales",
     "quarn2p",
     {2, 3, 5, 22},
     4},
    {"Chorale mixture (Bach)",
     "Four-note motifs mixed from the material of the first, third and fourth styles above (Bach chorales)",
     "quarnmix",
     {2, 3, 5, 6},
     4},
};

// Builds the full entry from a row. For the word "quarn1p" and a first count of 3, group 0 gets
// level 1, "motivseq-quarn1p-3kl_trained.net" and "tone-quarn1p-3kl_trained.net". Changing a word
// or count therefore also changes which files the style names.
VariationsstilEintrag MakeEntry(const Row& row) {
    VariationsstilEintrag entry;
    const std::string word(row.fileWord);
    entry.name = row.name;
    entry.description = row.description;
    entry.classTreeFile = "class-" + word + ".tre";
    entry.levelCount = VariationsstilEintrag::kMaxLevels;
    entry.classCounts = row.classCounts;
    entry.reftoneNet = "reftone-" + word + "_trained.net";
    for (std::size_t k = 0; k < VariationsstilEintrag::kMaxLevels; ++k) {
        const std::string count = std::to_string(row.classCounts[k]);
        entry.levels[k] = static_cast<std::int32_t>(k) + 1;
        entry.motivseqNets[k] = "motivseq-" + word + "-" + count + "kl_trained.net";
        entry.toneNets[k] = "tone-" + word + "-" + count + "kl_trained.net";
    }
    entry.motifLength = row.motifLength;
    return entry;
}

} // namespace

Variationsstilliste::Variationsstilliste() {
    SetGrowBy(kGrowBy);
    for (const Row& row : kRows) {
        Add(MakeEntry(row));
    }
}

// Scans in table order and compares whole names by content, so the view needs no terminating null.
int Variationsstilliste::FindStil(std::string_view name) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (ElementAt(i).name == name) {
            return i;
        }
    }
    return -1;
}

const Variationsstilliste& GetVariationsstilliste() {
    // Initialisation of a local static runs once even when threads make the first call together;
    // later calls return the same object.
    static const Variationsstilliste list;
    return list;
}
