// Average-linkage clustering of example motifs into a dendrogram, and the cuts of that dendrogram.
#include "tools/styledata/MotifClustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

/// The condensed matrix of pairwise cluster distances.
class DistanceMatrix {
public:
    explicit DistanceMatrix(const std::vector<Motiv>& motifs)
        : n_(motifs.size()), values_(n_ * (n_ > 0 ? n_ - 1 : 0) / 2) {
        for (std::size_t i = 0; i < n_; ++i) {
            for (std::size_t j = i + 1; j < n_; ++j) {
                values_[Index(i, j)] = motifs[i].Distance(motifs[j]);
            }
        }
    }
    double& At(std::size_t i, std::size_t j) { return values_[i < j ? Index(i, j) : Index(j, i)]; }

private:
    std::size_t Index(std::size_t i, std::size_t j) const { return i * n_ - i * (i + 1) / 2 + (j - i - 1); }

    std::size_t n_;
    std::vector<double> values_;
};

struct Merge {
    std::size_t a = 0;
    std::size_t b = 0;
    double distance = 0.0;
};

/// The merges of the nearest-neighbour chain algorithm, in the order found (not sorted by level).
std::vector<Merge> ChainMerges(DistanceMatrix& d, std::size_t n) {
    std::vector<char> active(n, 1);
    std::vector<double> size(n, 1.0);
    std::vector<std::size_t> chain;
    std::vector<Merge> merges;
    for (std::size_t step = 0; step + 1 < n; ++step) {
        if (chain.empty()) {
            chain.push_back(
                static_cast<std::size_t>(std::find(active.begin(), active.end(), 1) - active.begin()));
        }
        std::size_t x = 0;
        std::size_t y = 0;
        double best = 0.0;
        while (true) {
            x = chain.back();
            const bool hasPrevious = chain.size() >= 2;
            y = hasPrevious ? chain[chain.size() - 2] : n;
            best = hasPrevious ? d.At(x, y) : std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < n; ++i) {
                if (active[i] != 0 && i != x && d.At(x, i) < best) {
                    best = d.At(x, i);
                    y = i;
                }
            }
            if (hasPrevious && y == chain[chain.size() - 2]) {
                break;
            }
            chain.push_back(y);
        }
        chain.pop_back();
        chain.pop_back();
        merges.push_back({std::min(x, y), std::max(x, y), best});
        // The merged cluster keeps the higher index; its distances are the size-weighted means.
        const std::size_t keep = std::max(x, y);
        const std::size_t gone = std::min(x, y);
        for (std::size_t k = 0; k < n; ++k) {
            if (active[k] != 0 && k != x && k != y) {
                d.At(k, keep) =
                    (size[gone] * d.At(k, gone) + size[keep] * d.At(k, keep)) / (size[gone] + size[keep]);
            }
        }
        size[keep] += size[gone];
        active[gone] = 0;
    }
    return merges;
}

/// The next level strictly above `previous` (0 before the first merge, the leaves' level), at least
/// `distance`, clear of float rounding. Every inner level lies above the leaves', so even the cut into
/// single motifs exists.
float RisingLevel(double distance, float previous) {
    const float step = std::max(1.0e-6f, previous * 1.0e-6f);
    return std::max(static_cast<float>(distance), previous + step);
}

} // namespace

int Dendrogram::Root() const {
    if (leafCount <= 0) {
        return -1;
    }
    return inner.empty() ? 0 : leafCount + static_cast<int>(inner.size()) - 1;
}

int Dendrogram::Depth() const {
    if (leafCount <= 0) {
        return 0;
    }
    // Children have lower ids than their parents, so one pass from the leaves up fills every depth.
    std::vector<int> depth(static_cast<std::size_t>(leafCount) + inner.size(), 1);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        depth[static_cast<std::size_t>(leafCount) + i] =
            1 + std::max(depth[static_cast<std::size_t>(inner[i].left)],
                         depth[static_cast<std::size_t>(inner[i].right)]);
    }
    return depth[static_cast<std::size_t>(Root())];
}

Dendrogram AverageLinkage(const std::vector<Motiv>& motifs) {
    Dendrogram tree;
    const std::size_t n = motifs.size();
    tree.leafCount = static_cast<int>(n);
    if (n < 2) {
        return tree;
    }
    DistanceMatrix distances(motifs);
    std::vector<Merge> merges = ChainMerges(distances, n);
    std::stable_sort(merges.begin(), merges.end(),
                     [](const Merge& p, const Merge& q) { return p.distance < q.distance; });
    // Each merge joins the clusters its two motifs belong to at that moment.
    std::vector<std::size_t> parent(2 * n - 1);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> lowest(2 * n - 1);
    std::iota(lowest.begin(), lowest.end(), 0);
    const auto find = [&parent](std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    float previous = 0.0f;
    for (std::size_t m = 0; m < merges.size(); ++m) {
        const std::size_t p = find(merges[m].a);
        const std::size_t q = find(merges[m].b);
        const std::size_t node = n + m;
        Dendrogram::Inner joined;
        const bool pFirst = lowest[p] < lowest[q];
        joined.left = static_cast<int>(pFirst ? p : q);
        joined.right = static_cast<int>(pFirst ? q : p);
        joined.level = RisingLevel(merges[m].distance, previous);
        previous = joined.level;
        tree.inner.push_back(joined);
        parent[p] = node;
        parent[q] = node;
        lowest[node] = std::min(lowest[p], lowest[q]);
    }
    return tree;
}

std::optional<float> CutThreshold(const Dendrogram& tree, int classes) {
    const int n = tree.leafCount;
    if (classes < 1 || classes > n) {
        return std::nullopt;
    }
    const int innerCount = static_cast<int>(tree.inner.size());
    // Exactly classes - 1 inner nodes must lie above the threshold: the highest ones.
    const auto levelFromTop = [&](int rank) {
        return tree.inner[static_cast<std::size_t>(innerCount - 1 - rank)].level;
    };
    if (classes == 1) {
        return innerCount == 0 ? 0.0f : levelFromTop(0);
    }
    const float upper = levelFromTop(classes - 2);
    const float lower = classes - 1 < innerCount ? levelFromTop(classes - 1) : 0.0f;
    const float middle = static_cast<float>((static_cast<double>(lower) + static_cast<double>(upper)) / 2.0);
    return middle >= lower && middle < upper ? middle : lower;
}
