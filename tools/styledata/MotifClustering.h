// Average-linkage clustering of example motifs into a dendrogram, and the cuts of that dendrogram.
#pragma once

#include "engine/motifs/Motiv.h"

#include <optional>
#include <vector>

/// A binary tree over n leaves (the motifs 0 .. n-1). Inner node i (0 .. n-2) has the node id n + i and
/// is the i-th merge by rising level; a parent always has a higher level than its children (levels are
/// made strictly rising, so every cut into k classes exists). The left child is the one holding the
/// lower motif number. A plain value.
struct Dendrogram {
    struct Inner {
        int left = -1;
        int right = -1;
        float level = 0.0f;
    };

    int leafCount = 0;
    std::vector<Inner> inner;

    /// The root's node id; -1 for no leaves.
    int Root() const;
    bool IsLeaf(int node) const { return node >= 0 && node < leafCount; }
    /// The number of nodes on the longest path from the root to a leaf.
    int Depth() const;
};

/// Clusters the motifs by `Motiv::Distance` with average linkage (the distance of two clusters is the
/// mean distance of their members), merging the closest pair each time. The motif distance is not
/// symmetric (it turns the first motif's intervals towards the second's); two motifs are measured from
/// the lower motif number. Ties are broken the same way
/// in every run (the nearest-neighbour chain prefers the pair it already holds, then the lower number).
Dendrogram AverageLinkage(const std::vector<Motiv>& motifs);

/// A threshold that cuts the dendrogram into exactly `classes` classes by the motif tree's rule (a node
/// is split while the threshold lies below its level): it lies between the two adjacent merge levels
/// and reads back as the same float when written with nine significant digits. None when `classes` is
/// not in 1 .. leaf count.
std::optional<float> CutThreshold(const Dendrogram& tree, int classes);
