// Loading a variation style: its class tree, its networks and the cuts of the tree into class groups.
#include "engine/variation/Variationsmodell.h"

#include "engine/encoder/Musterkodierer.h"
#include "styles/VariationsstilEintrag.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

/// Width of a note output of the reference-tone and tone networks.
constexpr int kNoteOutputs = 12;

} // namespace

Variationsmodell::LoadResult Variationsmodell::Load(const VariationsstilEintrag& entry, int styleIndex,
                                                    int minor, const std::string& folder,
                                                    std::string& failedFile) {
    const std::string treePath = folder + entry.classTreeFile;
    std::ifstream in(treePath);
    if (!in) {
        failedFile = treePath;
        return LoadResult::kNoClassTree;
    }
    // The tree is read into a new object so that a damaged file leaves the loaded style as it was.
    MotivTree newTree;
    if (!newTree.Read(in, entry.motifLength, minor).Ok()) {
        failedFile = treePath;
        return LoadResult::kNoClassTree;
    }
    std::printf("Klassendatei %s wurde geladen.\n", treePath.c_str());
    for (MotivTreeNodeListe& list : classes) {
        list.RemoveAll();
    }
    tree = std::move(newTree);
    motifLength = entry.motifLength;
    ResetNetworks();
    loadedStyle = -1;
    groupCount = std::clamp<int>(entry.levelCount, 0, kMaxGroups);
    const auto load = [&](Netz& net, const std::string& name) {
        if (net.Load(folder + name) != Netz::kOk) {
            failedFile = name;
            return false;
        }
        return true;
    };
    if (!load(reftoneNet, entry.reftoneNet)) {
        return LoadResult::kNoNetwork;
    }
    for (std::size_t g = 0; g < static_cast<std::size_t>(groupCount); ++g) {
        if (!load(motivseqNets[g], entry.motivseqNets[g]) || !load(toneNets[g], entry.toneNets[g])) {
            return LoadResult::kNoNetwork;
        }
    }
    for (std::size_t g = 0; g < static_cast<std::size_t>(groupCount); ++g) {
        int count = entry.levels[g];
        classes[g].SelectLevel(tree, count);
        classCounts[g] = count;
    }
    if (!NetworksFit()) {
        failedFile = entry.reftoneNet;
        return LoadResult::kNoNetwork;
    }
    loadedStyle = styleIndex;
    return LoadResult::kOk;
}

bool Variationsmodell::NetworksFit() const {
    if (!reftoneNet.HasWidths(Musterkodierer::GetBreiteReftone(), kNoteOutputs)) {
        return false;
    }
    for (std::size_t g = 0; g < static_cast<std::size_t>(groupCount); ++g) {
        const int count = classCounts[g];
        if (count <= 0 ||
            !motivseqNets[g].HasWidths(Musterkodierer::GetBreiteMotivseq(motifLength, count), count) ||
            !toneNets[g].HasWidths(Musterkodierer::GetBreiteTone(motifLength, count), kNoteOutputs)) {
            return false;
        }
    }
    return true;
}

void Variationsmodell::ResetNetworks() {
    reftoneNet.Free();
    reftoneNet.Init();
    // Every group's networks, not only the old style's: a failed load may have filled more of them.
    for (std::size_t g = 0; g < kMaxGroups; ++g) {
        motivseqNets[g].Free();
        motivseqNets[g].Init();
        toneNets[g].Free();
        toneNets[g].Init();
    }
}

Variationsmodell& GetVariationsmodell() {
    static Variationsmodell model;
    return model;
}
