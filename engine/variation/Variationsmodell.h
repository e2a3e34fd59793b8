// The loaded variation model: motif tree, class lists and networks of one variation style.
#pragma once

#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"
#include "engine/netz/Netz.h"

#include <array>
#include <string>

struct VariationsstilEintrag;

/// The data of the variation style loaded last: its motif tree, the classes of each class group (a cut
/// through the tree), the reference-tone network and per group a motif-sequence and a tone network.
/// The process keeps one (`GetVariationsmodell`) for its whole life, so a second run in the same style
/// loads nothing; tests make their own. Owns the tree and the networks; the class lists observe nodes
/// of the tree.
class Variationsmodell {
public:
    static constexpr int kMaxGroups = 4;

    /// What `Load` did.
    enum class LoadResult {
        kOk,
        kNoClassTree, ///< the class-tree file cannot be opened or read; nothing changed
        kNoNetwork,   ///< a network cannot be loaded or does not fit its vectors; no style counts as loaded
    };

    /// Loads the style `entry` (index `styleIndex` in the style list) from `folder` (ending in a
    /// separator): the class tree read with the motif length and the given mode, then the networks, then
    /// the class lists at the entry's levels. `failedFile` receives the path of the class tree or the
    /// name of the network that failed.
    LoadResult Load(const VariationsstilEintrag& entry, int styleIndex, int minor, const std::string& folder,
                    std::string& failedFile);

    /// Whether the networks have the widths the variation vectors of this model give.
    bool NetworksFit() const;

    int loadedStyle = -1; ///< index of the loaded style in the style list; -1 none
    int motifLength = 0;  ///< slots per motif of the loaded style
    int groupCount = 0;   ///< class groups of the loaded style, at most kMaxGroups
    MotivTree tree;
    std::array<MotivTreeNodeListe, kMaxGroups> classes;
    std::array<int, kMaxGroups> classCounts{};
    Netz reftoneNet;
    std::array<Netz, kMaxGroups> motivseqNets;
    std::array<Netz, kMaxGroups> toneNets;

private:
    /// Frees and re-initialises every network.
    void ResetNetworks();
};

/// The process's variation model.
Variationsmodell& GetVariationsmodell();
